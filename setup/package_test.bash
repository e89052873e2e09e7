#!/usr/bin/env bash
# The Debian package as a user meets it, for CI: made by `cpack -G DEB` in
# the build folder given, its Depends computed, installed with dpkg -i,
# used from the installed paths on a scratch catalogue, and removed with
# dpkg -r, after which none of its files is left. The machine is left as
# it was found: a machine that has the package installed already, or a
# user who is not root, gets the package made and checked but not
# installed; one package test runs at a time on a machine.
set -euo pipefail
build=$(cd "$1" && pwd)
say() { echo "package test: $*"; }

rm -f "$build"/armothek_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/armothek_*_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { say "cpack made no package"; exit 1; }
say "made $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libncursesw6 libcairo2 fonts-dejavu-core; do
  case ", $depends," in
    *", $needed "* | *", $needed,"*) ;;
    *) say "Depends lacks $needed: $depends"; exit 1 ;;
  esac
done
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/armothek ./usr/bin/UTILITY ./usr/bin/ndxtool ./usr/libexec/armothek/ARMOMAIN \
            ./usr/share/man/man1/UTILITY.1 ./usr/share/bash-completion/completions/UTILITY \
            ./usr/share/doc/armothek/README.md; do
  grep -q " $path\( \|$\)" <<<"$contents" || { say "the package lacks $path"; exit 1; }
done

if [ "$(id -u)" -ne 0 ]; then
  say "not root: the package is made and checked, not installed"
  exit 0
fi
exec 9>/tmp/armothek-package-test.lock
flock 9
if dpkg-query -W -f='${db:Status-Status}' armothek 2>/dev/null | grep -qv '^not-installed$'; then
  say "armothek is installed on this machine already: it is left as it is"
  exit 0
fi

# dpkg refuses to run while another dpkg or apt holds its lock: wait.
run_dpkg() {
  local tries=0 out
  until out=$(dpkg "$@" 2>&1); do
    if ! grep -qi lock <<<"$out" || [ $((tries += 1)) -ge 60 ]; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    sleep 2
  done
}

scratch=$(mktemp -d /tmp/armothek-package-XXXXXX)
files=()
remove() {
  dpkg-query -W armothek >/dev/null 2>&1 && run_dpkg -r armothek || true
  rm -rf "$scratch"
}
trap remove EXIT
run_dpkg -i "$deb"
mapfile -t files < <(dpkg -L armothek)

# Used from the installed paths, as a user would.
[ "$(command -v armothek)" = /usr/bin/armothek ] || { say "armothek is not /usr/bin/armothek"; exit 1; }
/usr/bin/armothek --version
/usr/bin/UTILITY --help >/dev/null
cd "$scratch"
touch GUNS.DAT
/usr/bin/UTILITY export-csv out.csv
head -c 6 out.csv | grep -q '^NUMBER' || { say "the export wrote no header"; exit 1; }
/usr/bin/UTILITY backup
man -w UTILITY >/dev/null
cd /

run_dpkg -r armothek
trap 'rm -rf "$scratch"' EXIT
status=$(dpkg-query -W -f='${db:Status-Status}' armothek 2>/dev/null || echo not-installed)
[ "$status" = not-installed ] || { say "after dpkg -r the package is $status"; exit 1; }
for f in "${files[@]}"; do
  if [ -e "$f" ] && [ ! -d "$f" ]; then say "left behind: $f"; exit 1; fi
done
for folder in /usr/libexec/armothek /usr/share/doc/armothek; do
  [ ! -e "$folder" ] || { say "left behind: $folder"; exit 1; }
done
say "installed, used and removed; nothing is left"
