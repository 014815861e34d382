# shellcheck shell=bash
# Sourced by .ci/run: steps that run in the background beside the others.
#   job_start NAME COMMAND...  starts COMMAND with its output in build-ci-logs/NAME.log
#   job_wait NAME...           waits for those jobs; prints each one's time and, for one
#                              that failed, its log; returns 1 when any failed (a job
#                              waited for before counts with the status it had)
# job_kill_all ends every job still running (by its process group), for an EXIT trap.
job_logs=$PWD/build-ci-logs
declare -A job_pid job_started job_status
mkdir -p "$job_logs"

job_start() {
  local name=$1
  shift
  job_started[$name]=$(date +%s)
  # set -m: each job leads a process group of its own, so that it can be ended whole.
  set -m
  "$@" >"$job_logs/$name.log" 2>&1 &
  job_pid[$name]=$!
  set +m
  echo "== started in the background: $name (log $job_logs/$name.log)"
}

job_wait() {
  local name status failed=0
  for name in "$@"; do
    if [[ -z ${job_pid[$name]:-} ]]; then
      [[ -n ${job_status[$name]:-} ]] || { echo "== $name: no such step was started" >&2; failed=1; continue; }
      ((job_status[$name] == 0)) || failed=1
      continue
    fi
    status=0
    wait "${job_pid[$name]}" || status=$?
    unset "job_pid[$name]"
    job_status[$name]=$status
    if ((status == 0)); then
      echo "== $name: ok after $(($(date +%s) - job_started[$name])) s"
    else
      echo "== $name: FAILED with status $status after $(($(date +%s) - job_started[$name])) s; its log:"
      cat "$job_logs/$name.log"
      echo "== end of the log of $name"
      failed=1
    fi
  done
  return "$failed"
}

job_kill_all() {
  local name
  for name in "${!job_pid[@]}"; do
    kill -TERM -- "-${job_pid[$name]}" 2>/dev/null || true
    wait "${job_pid[$name]}" 2>/dev/null || true
  done
  return 0
}
