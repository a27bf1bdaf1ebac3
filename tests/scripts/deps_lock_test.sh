#!/usr/bin/env bash
# scripts/deps.sh against a stand-in package manager (fake apt-get, dpkg-query and id on
# PATH) whose lock fails a second apt-get as Debian's does: two runs at once both succeed
# and install once; a package manager busy elsewhere is waited for; a lock that is never
# freed ends the wait at its bound with a message.
#   tests/scripts/deps_lock_test.sh <source tree> <scratch folder>
set -uo pipefail
src=$1
work=$2/deps_lock_test
rm -rf "$work"
mkdir -p "$work/bin"
state=$work/state
cat >"$work/bin/dpkg-query" <<FAKE
#!/usr/bin/env bash
[ -e "$state/installed" ] && printf 'install ok installed'
exit 0
FAKE
cat >"$work/bin/apt-get" <<FAKE
#!/usr/bin/env bash
if ! mkdir "$state/lock" 2>/dev/null; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 1 (apt-get)" >&2
  exit 100
fi
for a in "\$@"; do [ "\$a" = install ] && { sleep 1; echo x >>"$state/installs"; touch "$state/installed"; }; done
rmdir "$state/lock"
FAKE
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" HB_DEPS_LOCK="$work/deps.lock" HB_DEPS_RETRY=0.2
failed=0
fail() { echo "FAILED: $*"; failed=1; }
fresh() { rm -rf "$state"; mkdir -p "$state"; }

# Two at once.
fresh
"$src/scripts/deps.sh" >"$work/a.out" 2>&1 & a=$!
"$src/scripts/deps.sh" >"$work/b.out" 2>&1 & b=$!
wait $a || fail "the first of two runs at once failed: $(cat "$work/a.out")"
wait $b || fail "the second of two runs at once failed: $(cat "$work/b.out")"
[ "$(wc -l <"$state/installs")" -eq 1 ] || fail "two runs at once installed $(wc -l <"$state/installs") times"

# Busy elsewhere, freed a moment later.
fresh
mkdir "$state/lock"
(sleep 1; rmdir "$state/lock") &
HB_DEPS_WAIT=60 "$src/scripts/deps.sh" >"$work/c.out" 2>&1 || fail "a busy package manager was not waited for: $(cat "$work/c.out")"
grep -q "waiting for it" "$work/c.out" || fail "no message while waiting: $(cat "$work/c.out")"
[ -e "$state/installed" ] || fail "nothing installed after the wait"
wait

# Never freed: the bound ends the wait.
fresh
mkdir "$state/lock"
if HB_DEPS_WAIT=1 "$src/scripts/deps.sh" >"$work/d.out" 2>&1; then fail "a lock never freed was reported as success"; fi
grep -q "stayed locked for 1 s" "$work/d.out" || fail "no bound in the message: $(cat "$work/d.out")"

rm -rf "$work"
[ $failed -eq 0 ] && echo "deps.sh: waits for the package manager's lock, bounded"
exit $failed
