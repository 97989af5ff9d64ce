#!/usr/bin/env bash
# Builds the Debian package dist/quillmaker_<version>_amd64.deb in a build folder of its own
# (PACKAGE_BUILD_DIR, default build-package) with Debian's hardening flags, as dpkg-buildflags gives
# them to every package (fortified functions, stack protector, read-only relocations bound at start,
# position-independent executables), and checks it: its control data and files, the desktop entry,
# the AppStream metadata and lintian, whose hardening tags fail the package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${PACKAGE_BUILD_DIR:-build-package}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_BUILD_TESTS=OFF -DQM_WERROR=ON
cmake --build "$BUILD_DIR" -j 2 --target Quillmaker quillmaker-batch quillmaker-style qm_packaging_files

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
# The files that name the version by hand must follow the project's.
grep -q "^quillmaker ($version) " resources/debian/changelog ||
  { echo "package: resources/debian/changelog has no entry for $version" >&2; exit 1; }
grep -q "<release version=\"$version\"" resources/org.quillmaker.Quillmaker.metainfo.xml ||
  { echo "package: the AppStream metadata has no release $version" >&2; exit 1; }

staging="$BUILD_DIR/cpack"
rm -rf "$staging"
(cd "$BUILD_DIR" && cpack -G DEB -B "$PWD/cpack" >/dev/null)
deb=$(find "$staging" -maxdepth 1 -name "quillmaker_${version}_*.deb" -print -quit)
[ -n "$deb" ] || { echo "package: cpack made no package" >&2; exit 1; }
mkdir -p dist
cp "$deb" dist/
deb="dist/$(basename "$deb")"

# Checks: the control data, every file the package must carry, the desktop entry and metadata.
info=$(dpkg-deb --info "$deb")
for field in "Package: quillmaker" "Version: $version" "Depends: .*libreoffice-writer" \
  "Depends: .*fonts-wqy-zenhei | fonts-noto-cjk" "Depends: .*qt6-translations-l10n" "Depends: .*libqt6widgets6"; do
  grep -q "^ $field" <<<"$info" || { echo "package: control data lacks '$field'" >&2; exit 1; }
done
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for path in ./usr/bin/Quillmaker ./usr/bin/quillmaker-batch ./usr/bin/quillmaker-style \
  ./usr/share/applications/org.quillmaker.Quillmaker.desktop \
  ./usr/share/metainfo/org.quillmaker.Quillmaker.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/quillmaker.svg \
  ./usr/share/icons/hicolor/48x48/apps/quillmaker.png ./usr/share/icons/hicolor/256x256/apps/quillmaker.png \
  ./usr/share/man/man1/quillmaker-batch.1.gz ./usr/share/man/man1/quillmaker-style.1.gz \
  ./usr/share/man/man1/Quillmaker.1.gz \
  ./usr/share/doc/quillmaker/copyright ./usr/share/doc/quillmaker/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || { echo "package: $path is missing" >&2; exit 1; }
done
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/org.quillmaker.Quillmaker.desktop"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/org.quillmaker.Quillmaker.metainfo.xml"
# Errors fail the package; warnings are printed for the reader. A binary built without the hardening
# flags fails it too.
lintian --fail-on error "$deb"
hardening=$(lintian --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie "$deb")
[ -z "$hardening" ] || { echo "package: built without hardening: $hardening" >&2; exit 1; }
echo "built $deb ($(du -k "$deb" | cut -f1) KiB)"
