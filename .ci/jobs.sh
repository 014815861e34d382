# shellcheck shell=bash
# Sourced by .ci/run: steps that run in the background beside the others.
#   job_start NAME COMMAND...  starts COMMAND with its output in build-ci-logs/NAME.log
#   job_wait NAME...           waits for those jobs; prints the time each one took and, for one
#                              that failed, its log; returns 1 when any failed (a job
#                              waited for before counts with the status it had)
# job_kill_all ends every job still running (by its process group), for an EXIT trap.
job_logs=$PWD/build-ci-logs
declare -A job_pid job_status
mkdir -p "$job_logs"

job_start() {
  local name=$1
  shift
  rm -f "$job_logs/$name.seconds"
  # set -m: each job leads a process group of its own, so that it can be ended whole.
  set -m
  (
    set +e
    SECONDS=0  # the job's own time, not the time since CI started
    "$@"
    status=$?
    echo "$SECONDS" >"$job_logs/$name.seconds"
    exit "$status"
  ) >"$job_logs/$name.log" 2>&1 &
  job_pid[$name]=$!
  set +m
  echo "== started in the background: $name (log $job_logs/$name.log)"
}

job_wait() {
  local name status took failed=0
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
    took=$(cat "$job_logs/$name.seconds" 2>/dev/null || echo "?")
    if ((status == 0)); then
      echo "== $name: ok, took $took s"
    else
      echo "== $name: FAILED with status $status after $took s; its log:"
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
