#!/bin/sh
# install_check.sh BUILD_DIR: installs the build into a fresh prefix as a user would
# (cmake --install BUILD --prefix DIR) and checks what lands there with the desktop's own
# validators: desktop-file-validate for the menu entry, appstreamcli for the metainfo.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
fail=0
for f in bin/telvora bin/tvdb share/applications/telvora.desktop \
         share/icons/hicolor/scalable/apps/telvora.svg \
         share/metainfo/org.telvora.Telvora.metainfo.xml \
         share/telvora/help/index.html share/telvora/help/5503.html; do
  [ -e "$prefix/$f" ] || { echo "missing: $f"; fail=1; }
done
[ -x "$prefix/bin/telvora" ] || { echo "telvora is not executable"; fail=1; }
desktop="$prefix/share/applications/telvora.desktop"
desktop-file-validate "$desktop" || fail=1
grep -qx 'MimeType=x-scheme-handler/tel;' "$desktop" || { echo "no tel: handler"; fail=1; }
grep -qx 'Exec=telvora %u' "$desktop" || { echo "Exec does not pass the link"; fail=1; }
grep -qx 'Categories=Office;ContactManagement;' "$desktop" || { echo "categories"; fail=1; }
grep -qx 'Icon=telvora' "$desktop" || { echo "icon name"; fail=1; }
appstreamcli validate --no-net "$prefix/share/metainfo/org.telvora.Telvora.metainfo.xml" || fail=1
# The installed tool runs from its new place.
"$prefix/bin/tvdb" --help > /dev/null 2>&1 || "$prefix/bin/tvdb" > /dev/null 2>&1 || [ $? -le 2 ] || fail=1
exit $fail
