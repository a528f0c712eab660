#!/usr/bin/env bash
# Builds the Debian package of Quintrel: a release build without the tests in
# build-package/, then CPack. Prints where the package is.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake -S . -B build-package -DQUINTREL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-package -j"$(nproc)" >/dev/null
rm -f build-package/quintrel_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/quintrel_*_amd64.deb)
echo "Built $deb"
echo "Install it with: sudo apt install ./$deb"
