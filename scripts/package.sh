#!/usr/bin/env bash
# Builds the Debian package (build-deb/graxians_<version>_<arch>.deb) from a release build
# without the tests, and checks it with lintian (it fails when lintian is not installed).
#
#   scripts/package.sh             build the package and check it
#   scripts/package.sh --install   then install it with dpkg, run the installed programs'
#                                  --version and man pages, and remove it again (root or
#                                  sudo; only when graxians is not installed already)
#
# BUILD_DIR chooses another build directory; JOBS the number of parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

try_install=false
case ${1:-} in
  "") ;;
  --install) try_install=true ;;
  *) echo "usage: $0 [--install]" >&2; exit 2 ;;
esac

build=${BUILD_DIR:-build-deb}
jobs=${JOBS:-$(nproc)}
# Debian's hardening flags, all of them, as a Debian build of the package would use them.
export DEB_BUILD_MAINT_OPTIONS=${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DGRAX_BENCH=OFF -DGRAX_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "$jobs"
rm -f "$build"/graxians_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/graxians_*.deb)
echo "package: $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

# The package is only done once lintian has checked it.
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/install-deps.sh installs it); the package was not checked" >&2
  exit 1
fi
lintian --fail-on error --info "$deb"
echo "lintian: no errors"

if $try_install; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if dpkg-query -W -f='${Status}' graxians 2>/dev/null | grep -q 'install ok installed'; then
    echo "graxians is installed already; not trying the package" >&2
    exit 1
  fi
  "${sudo_cmd[@]}" dpkg -i "$deb"
  trap '"${sudo_cmd[@]}" dpkg -r graxians' EXIT
  version=$(dpkg-deb --field "$deb" Version)
  for program in graxians graxinst graxunin graxturn graxcfg graxreport twgen twdump; do
    shown=$("/usr/bin/$program" --version)
    echo "$shown"
    [[ $shown == "$program (graxians) $version" ]] || { echo "unexpected version" >&2; exit 1; }
  done
  for page in graxians.6 graxinst.6 graxunin.6 graxturn.6 graxcfg.6 graxreport.6 twgen.1 twdump.1; do
    section=${page##*.}
    man -w "$section" "${page%.*}"
    MANWIDTH=80 man "$section" "${page%.*}" >/dev/null
  done
  ls /usr/share/doc/graxians /usr/share/doc/graxians/examples
fi
