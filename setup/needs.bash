# Checks, before a build starts, that what it needs is installed. Sourced
# by ./armothek and ./run-tests. Missing packages are named by their Debian
# names; on Debian or Ubuntu run as root they are installed with apt-get,
# otherwise the command to run is printed and the script stops.
#
# For tests: ARMOTHEK_PRETEND_MISSING names packages to treat as missing
# (separated by spaces), ARMOTHEK_APT_GET the command run as apt-get.

# Whether the part of a package that the build uses is there.
armothek_has() {
  case " ${ARMOTHEK_PRETEND_MISSING:-} " in *" $1 "*) return 1 ;; esac
  case "$1" in
    cmake | pkg-config | tmux) command -v "$1" >/dev/null 2>&1 ;;
    g++) command -v c++ >/dev/null 2>&1 || command -v g++ >/dev/null 2>&1 ||
           command -v clang++ >/dev/null 2>&1 ;;
    libncurses-dev) pkg-config --exists ncursesw 2>/dev/null ;;
    libgtest-dev) pkg-config --exists gtest 2>/dev/null ;;
    libgmock-dev) pkg-config --exists gmock 2>/dev/null ;;
    libbenchmark-dev) pkg-config --exists benchmark 2>/dev/null ;;
    libsqlite3-dev) pkg-config --exists sqlite3 2>/dev/null ;;
    liblmdb-dev) pkg-config --exists lmdb 2>/dev/null ;;
    libcairo2-dev) pkg-config --exists cairo 2>/dev/null ;;
    libjpeg-dev) pkg-config --exists libjpeg 2>/dev/null ;;
    libssl-dev) pkg-config --exists libcrypto 2>/dev/null ;;
    locales) command -v localedef >/dev/null 2>&1 && [ -d /usr/share/i18n/locales ] ;;
    fonts-dejavu-core) [ -r /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] ;;
    poppler-utils) command -v pdftotext >/dev/null 2>&1 ;;
    locales) command -v localedef >/dev/null 2>&1 && [ -r /usr/share/i18n/charmaps/ISO-8859-1.gz ] ;;
    groff-base) command -v groff >/dev/null 2>&1 ;;
    man-db) command -v man >/dev/null 2>&1 ;;
    bash-completion) [ -r /usr/share/bash-completion/bash_completion ] ;;
    dpkg-dev) command -v dpkg-shlibdeps >/dev/null 2>&1 ;;
    clang-14) command -v clang++-14 >/dev/null 2>&1 ;;
    libclang-rt-14-dev) compgen -G '/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' >/dev/null ;;
    *) return 1 ;;
  esac
}

# armothek_want WHO WHAT PACKAGE...: packages some tests use (WHAT says
# which); on Debian or Ubuntu run as root the missing ones are installed
# with apt-get, otherwise (or when that fails) the script goes on without
# them, and those tests say in their output that they were skipped and why.
armothek_want() {
  local who=$1 what=$2 p
  shift 2
  local missing=()
  for p in "$@"; do armothek_has "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  local apt=${ARMOTHEK_APT_GET:-apt-get}
  if [ -r /etc/debian_version ] && command -v "$apt" >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
    echo "$who: installing the packages $what use with apt-get: ${missing[*]}"
    if DEBIAN_FRONTEND=noninteractive "$apt" update -qq &&
       DEBIAN_FRONTEND=noninteractive "$apt" install -y -qq "${missing[@]}"; then
      return 0
    fi
  fi
  echo "$who: without ${missing[*]} (Debian package names) $what are skipped"
}

# armothek_need WHO PACKAGE...: returns when every package is there (after
# installing the missing ones where it can); otherwise says what to do and
# exits with status 1. WHO names the script in its messages.
armothek_need() {
  local who=$1 p
  shift
  local missing=()
  for p in "$@"; do armothek_has "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0

  local apt=${ARMOTHEK_APT_GET:-apt-get}
  if [ ! -r /etc/debian_version ] || ! command -v "$apt" >/dev/null 2>&1; then
    echo "$who: missing: ${missing[*]} (Debian package names)." >&2
    echo "$who: install CMake 3.20 or later, a C++20 compiler, pkg-config, ncursesw, cairo and" \
         "the DejaVu fonts (for the tests also GoogleTest, Google Benchmark, SQLite 3, LMDB and" \
         "tmux), then run it again." >&2
    exit 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "$who: missing packages: ${missing[*]}" >&2
    echo "$who: install them with:  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "$who: installing the missing packages with apt-get: ${missing[*]}"
  if ! DEBIAN_FRONTEND=noninteractive "$apt" update -qq ||
     ! DEBIAN_FRONTEND=noninteractive "$apt" install -y -qq "${missing[@]}"; then
    echo "$who: apt-get could not install: ${missing[*]}" >&2
    exit 1
  fi
  local still=()
  for p in "${missing[@]}"; do armothek_has "$p" || still+=("$p"); done
  if [ ${#still[@]} -gt 0 ]; then
    echo "$who: still missing after apt-get: ${still[*]}" >&2
    exit 1
  fi
}
