# shellcheck shell=bash
# Sourced by .ci/run: binfmt_register ARCH... lets the kernel start programs built for
# those architectures (aarch64, arm, s390x) through qemu-ARCH-static, so that tests of a
# cross build can start the programs they built; binfmt_unregister removes exactly the
# entries it made (by their names) and unmounts binfmt_misc when it mounted it and no
# other entry is left there. Entries are named qrb-ci-ARCH-PID, so those of the host, of
# another tool or of another run at the same time stay as they are.

binfmt_dir=/proc/sys/fs/binfmt_misc
binfmt_mounted_here=0
binfmt_made=()

binfmt_magic() {
  case $1 in
    aarch64) echo ':\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' ;;
    arm) echo ':\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' ;;
    s390x) echo ':\x7fELF\x02\x02\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x16:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff' ;;
    *) echo "binfmt: no magic known for $1" >&2; return 1 ;;
  esac
}

binfmt_register() {
  local arch name emulator magic
  if [[ ! -e $binfmt_dir/register ]]; then
    mount -t binfmt_misc binfmt_misc "$binfmt_dir" || { echo "binfmt: cannot mount $binfmt_dir" >&2; return 1; }
    binfmt_mounted_here=1
  fi
  for arch in "$@"; do
    name=qrb-ci-$arch-$$
    emulator=$(command -v "qemu-$arch-static") || { echo "binfmt: qemu-$arch-static is missing" >&2; return 1; }
    magic=$(binfmt_magic "$arch")
    # F: the emulator is opened now, so it is found in any mount namespace later.
    printf ':%s:M:0%s:%s:F' "$name" "$magic" "$emulator" >"$binfmt_dir/register" ||
      { echo "binfmt: could not register $name" >&2; return 1; }
    binfmt_made+=("$name")
  done
}

binfmt_unregister() {
  local name
  for name in "${binfmt_made[@]}"; do
    [[ -e $binfmt_dir/$name ]] && echo -1 >"$binfmt_dir/$name"
  done
  binfmt_made=()
  if ((binfmt_mounted_here)) && [[ -z $(ls "$binfmt_dir" | grep -vx -e register -e status) ]]; then
    umount "$binfmt_dir" && binfmt_mounted_here=0
  fi
  return 0
}
