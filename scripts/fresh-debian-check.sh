#!/usr/bin/env bash
# Tries the README's set-up on a fresh Debian bookworm, as a new user would: a minimal
# root made with debootstrap, this repository cloned into it, and there
#   test-as-root   ./scripts/test.sh run by root;
#   test-as-user   ./scripts/test.sh run by an ordinary user who may use sudo;
#   demo           ./scripts/demo.sh run by that user until the program's window is up,
#                  a picture of it taken (demo.png beside the logs), then stopped.
# Before each, the root gets only what the README says a user needs first (git, and sudo
# for the user). For maintainers, after changing what the set-up installs; it needs root,
# the Debian mirror and a quarter of an hour, and is not part of CI.
#
#   sudo scripts/fresh-debian-check.sh ROOT test-as-root|test-as-user|demo [REVISION]
#
# ROOT is made anew when it does not exist; an existing one (from an earlier run) is used
# as it stands, packages included, so start from a new ROOT for a first-run check. The
# mounts (/proc, /sys, /dev, /dev/pts, /dev/shm) belong to a mount namespace of this
# script's own: they are gone when it ends, however it ends, so ROOT can then be removed.
# The logs are written to ROOT/../fresh-check-logs/. REVISION (default HEAD) is what
# gets cloned. The mirror is the one this machine's apt uses, or PELKO_MIRROR.
set -euo pipefail

usage() {
  echo "usage: sudo $0 ROOT test-as-root|test-as-user|demo [REVISION]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
root=$1
step=$2
revision=${3:-HEAD}
case "$step" in test-as-root | test-as-user | demo) ;; *) usage ;; esac
[ "$(id -u)" -eq 0 ] || { echo "$0 needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)

# Everything below runs in a mount namespace of its own.
if [ -z "${PELKO_FRESH_CHECK_NS:-}" ]; then
  exec unshare --mount --propagation private env PELKO_FRESH_CHECK_NS=1 "$0" "$@"
fi

user=pelko
suite=bookworm

# The Debian mirror of this machine's apt sources (one-line or deb822 form).
mirror=${PELKO_MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" && $2 !~ /security/ && $2 ~ /debian/ { print $2; exit }' || true)
fi
if [ -z "$mirror" ]; then
  mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '$1 == "URIs:" && $2 !~ /security/ && $2 ~ /debian/ { print $2; exit }' || true)
fi
mirror=${mirror:-http://deb.debian.org/debian}

if [ ! -e "$root" ]; then
  echo "Making a fresh $suite root in $root from $mirror"
  debootstrap --variant=minbase "$suite" "$root" "$mirror" >/dev/null
  # The sources of an installed Debian: the release, its updates and its security fixes.
  cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb ${mirror%/debian}/debian-security $suite-security main
EOF
fi
[ -x "$root/bin/bash" ] || { echo "$root is no Debian root" >&2; exit 1; }
logs=$(cd "$root/.." && pwd)/fresh-check-logs
mkdir -p "$logs"

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" || umount -l "${mounted[i]}"
  done
}
trap unmount_all EXIT
mount_in_root() { # TARGET MOUNT-ARGUMENTS...
  local target=$root/$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}
mount_in_root proc -t proc proc
mount_in_root sys -t sysfs sysfs
mount_in_root dev --bind /dev
mount_in_root dev/pts --bind /dev/pts
mount_in_root dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm

# A command in the root, with a login's environment and nothing of this one's.
in_root() { # USER COMMAND
  if [ "$1" = root ]; then
    chroot "$root" /usr/bin/env -i TERM=dumb HOME=/root /bin/bash -lc "$2"
  else
    chroot "$root" /usr/bin/env -i TERM=dumb /usr/sbin/runuser -l "$1" -c "$2"
  fi
}

# What the README asks for before its commands: git for the clone, sudo for a user.
needs=(git)
[ "$step" = test-as-root ] || needs+=(sudo)
in_root root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ${needs[*]} >/dev/null"

if [ "$step" = test-as-root ]; then
  who=root
  home=/root
else
  who=$user
  home=/home/$user
  in_root root "id $user >/dev/null 2>&1 || useradd -m -s /bin/bash $user"
  echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
  chmod 0440 "$root/etc/sudoers.d/$user"
fi

# The revision, handed over as a repository in the root that the clone is made from.
origin=/srv/pelko-$who.git
rm -rf "${root:?}$origin"
git init -q --bare "$root$origin"
git -C "$repo" push -q "$root$origin" "$(git -C "$repo" rev-parse "$revision"):refs/heads/main"
git -C "$root$origin" symbolic-ref HEAD refs/heads/main
in_root root "chown -R $who: $origin"
clone=$home/pelko-$step
in_root "$who" "rm -rf $clone && git clone -q $origin $clone"
echo "Cloned $(git -C "$repo" rev-parse --short "$revision") into $clone, as $who"

log=$logs/$step.log
if [ "$step" != demo ]; then
  start=$SECONDS
  result=0
  in_root "$who" "cd $clone && ./scripts/test.sh" >"$log" 2>&1 || result=$?
  echo "./scripts/test.sh as $who: exit $result after $((SECONDS - start)) s (log: $log)"
  tail -n 3 "$log"
  exit "$result"
fi

# The demo: started in a session of its own, watched until the program's window is on
# the virtual display, pictured with tools of the check's own (not the README's), then
# stopped with an interrupt to its process group, as Ctrl-C in its terminal would.
setsid env --default-signal=INT chroot "$root" /usr/bin/env -i TERM=dumb /usr/sbin/runuser -l "$who" \
  -c "cd $clone && ./scripts/demo.sh" >"$log" 2>&1 </dev/null &
demo=$!
x11="XAUTHORITY=$clone/build/demo/Xauthority DISPLAY"
shown=0
display=
tools=0
for _ in $(seq 1200); do # its install and build come first: up to 20 minutes
  kill -0 "$demo" 2>/dev/null || break
  [ -n "$display" ] || display=$(sed -n 's/.* on display \(:[0-9]*\),$/\1/p' "$log" | head -n 1)
  if [ -n "$display" ] && [ "$tools" -eq 0 ]; then
    # Only now, so that the demo's own install found the root as the README leaves it.
    in_root root "DEBIAN_FRONTEND=noninteractive apt-get install -y -qq x11-apps x11-utils imagemagick >/dev/null"
    tools=1
  fi
  if [ "$tools" -eq 1 ] &&
    in_root "$who" "$x11=$display xwininfo -root -tree 2>/dev/null" | grep -q '"PELKO-Scope'; then
    shown=1
    break
  fi
  sleep 1
done
if [ "$shown" -eq 1 ]; then
  sleep 3 # the program connects to the simulator and checks the line before the picture
  in_root "$who" "$x11=$display xwd -root -silent | convert xwd:- /tmp/demo.png"
  cp "$root/tmp/demo.png" "$logs/demo.png"
fi
# runuser starts the login's shell in a session of its own: that shell's process group
# is the one a terminal's Ctrl-C would reach.
shell=$(pgrep -P "$demo" | head -n 1 || true)
if [ -n "$shell" ]; then
  kill -INT -- "-$shell" 2>/dev/null || true
  for _ in $(seq 30); do kill -0 -- "-$shell" 2>/dev/null || break; sleep 1; done
  if kill -0 -- "-$shell" 2>/dev/null; then
    echo "./scripts/demo.sh did not end at Ctrl-C:" >&2
    ps -o pid,args -g "$shell" >&2 || true
    kill -TERM -- "-$shell" 2>/dev/null || true
    shown=0
  fi
fi
wait "$demo" || true
if [ "$shown" -eq 1 ]; then
  echo "./scripts/demo.sh as $who: the program's window was up (picture: $logs/demo.png; log: $log)"
else
  echo "./scripts/demo.sh as $who: no program window (log: $log)" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
