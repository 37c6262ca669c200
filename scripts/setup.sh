# Shared by run and test: installs what is missing and builds into build/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PACKAGES=(build-essential cmake pkg-config qt6-base-dev libsqlite3-dev libsodium-dev
          libsimpleini-dev libgtest-dev libbenchmark-dev fonts-liberation2 poppler-utils
          xvfb xauth clang-format qt6-translations-l10n)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # Another installation holding the package lock is waited for (up to 10 minutes).
    local wait=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${wait[@]}" update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${wait[@]}" install -y -q "${missing[@]}"
}

# Configures build/; extra arguments go to CMake (scripts/test turns warnings into errors).
configure() {
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Builds everything: the program, the tests and the benchmarks.
build() {
    configure "$@"
    cmake --build "$ROOT/build" -j"$(nproc)"
}

# Builds only what running the program needs: the program (with its templates) and the demo
# database maker.
build_program() {
    configure
    cmake --build "$ROOT/build" -j"$(nproc)" --target korvel make_demo_db
}
