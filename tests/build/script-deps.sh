#!/bin/bash
# What each script installs: run.sh only what building and running the editor need, test.sh
# and fuzz.sh also their tools. Each script runs with stand-ins for the package tools on
# PATH, recording what it would install, and with a cmake that stops it there.
#   script-deps.sh SOURCE_DIR
set -u
root="$1"
stubs="$(mktemp -d)"
trap 'rm -rf "$stubs"' EXIT
log="$stubs/installed"

cat >"$stubs/dpkg-query" <<'STUB'
#!/bin/sh
[ -n "${ALL_INSTALLED:-}" ] && { echo 'install ok installed'; exit 0; }
exit 1
STUB
cat >"$stubs/apt-get" <<STUB
#!/bin/sh
[ "\$1" = install ] || exit 0
shift
for p in "\$@"; do case "\$p" in -*) ;; *) echo "\$p" >>"$log" ;; esac; done
STUB
printf '#!/bin/sh\nexec "$@"\n' >"$stubs/sudo"
printf '#!/bin/sh\nexit 3\n' >"$stubs/cmake"
chmod +x "$stubs"/*

# The packages `script` would install, one a line, sorted.
installs() {
  rm -f "$log"
  PATH="$stubs:$PATH" bash "$root/scripts/$1" >/dev/null 2>&1
  [ -f "$log" ] && sort -u "$log"
}

failed=0
fail() { echo "$1" >&2; failed=1; }
has() { grep -qx "$2" <<<"$1"; }

run=$(installs run.sh)
test=$(installs test.sh)
fuzz=$(installs fuzz.sh)
soak=$(installs soak.sh)

for p in cmake g++ qt6-base-dev libzip-dev fonts-noto-cjk libfluidsynth-dev fluid-soundfont-gm; do
  has "$run" "$p" || fail "run.sh does not install $p"
done
for p in clang libclang-rt-dev libgtest-dev libbenchmark-dev poppler-utils desktop-file-utils timgm6mb-soundfont; do
  has "$run" "$p" && fail "run.sh installs $p, which only the tests or the fuzzers need"
  has "$test" "$p" || fail "test.sh does not install $p"
done
for p in clang libclang-rt-dev; do has "$fuzz" "$p" || fail "fuzz.sh does not install $p"; done
has "$soak" libgtest-dev || fail "soak.sh does not install libgtest-dev"
# Every script builds the program, so each installs at least what run.sh does.
for script in test fuzz soak; do
  missing=$(comm -23 <(echo "$run") <(echo "${!script}"))
  [ -z "$missing" ] || fail "$script.sh does not install: $missing"
done
# Nothing is installed when everything is there.
[ -z "$(ALL_INSTALLED=1 installs test.sh)" ] || fail "test.sh installs what is installed already"

exit $failed
