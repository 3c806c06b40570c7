#!/bin/bash
# tests/release/check_dist.sh DIST VERSION: checks the release files that `make dist` left
# in DIST for VERSION, as a user who downloads them would find them:
#   SHA256SUMS       names the three files and their sums hold
#   the tarball      every entry under zemur-VERSION/, its CMakeLists.txt names VERSION
#   the .deb         its version is VERSION, it holds the engine, the manual page, the book
#                    and xboard's plug-in entry (lintian has judged it in `make deb`)
#   the zip          its four files in one folder, nothing else; README.txt names VERSION and no
#                    placeholder, names no file that is not in the zip, and has CR LF ends
# Prints one line per finding; exit status 0 when there is none.
set -u
DIST=$1
VERSION=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in unzip dpkg-deb sha256sum tar; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: check_dist needs $tool" >&2; exit 1; }
done
cd "$DIST" || exit 1
TARBALL=zemur-$VERSION.tar.gz
DEB=zemur_${VERSION}_amd64.deb
ZIP=zemur-$VERSION-windows-x86_64.zip
FOLDER=zemur-$VERSION-windows-x86_64

[ "$(awk '{ print $2 }' SHA256SUMS 2>/dev/null | sort | tr '\n' ' ')" = "$(printf '%s\n' "$TARBALL" "$DEB" "$ZIP" | sort | tr '\n' ' ')" ] ||
  fail "SHA256SUMS does not name exactly $TARBALL, $DEB and $ZIP"
sha256sum --quiet -c SHA256SUMS || fail "a sum in SHA256SUMS does not hold"

outside=$(tar -tzf "$TARBALL" | grep -v "^zemur-$VERSION/" | head -n 3)
[ -z "$outside" ] || fail "$TARBALL has entries outside zemur-$VERSION/: $outside"
tar -xzOf "$TARBALL" "zemur-$VERSION/CMakeLists.txt" | grep -q "^project(zemur VERSION $VERSION " ||
  fail "$TARBALL: CMakeLists.txt does not name version $VERSION"

[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "$DEB: version $(dpkg-deb -f "$DEB" Version), not $VERSION"
contents=$(dpkg-deb -c "$DEB" | awk '{ print $6 }')
for f in ./usr/games/zemur ./usr/share/man/man6/zemur.6.gz ./usr/share/games/zemur/zemurbook.txt \
  ./usr/share/games/plugins/xboard/zemur.eng; do
  grep -qx "$f" <<<"$contents" || fail "$DEB lacks $f"
done

entries=$(unzip -Z1 "$ZIP" | grep -v '/$' | sort | tr '\n' ' ')
want="$FOLDER/COPYING.txt $FOLDER/README.txt $FOLDER/zemur.exe $FOLDER/zemurbook.txt "
[ "$entries" = "$want" ] || fail "$ZIP holds '$entries', not '$want'"
readme=$(unzip -p "$ZIP" "$FOLDER/README.txt")
[ "$(head -n 1 <<<"$readme" | tr -d '\r')" = "Zemur $VERSION for Windows" ] ||
  fail "$ZIP: README.txt's first line is '$(head -n 1 <<<"$readme")'"
placeholder=$(grep -o '@[A-Z_]*@' <<<"$readme" | sort -u | tr '\n' ' ')
[ -z "$placeholder" ] || fail "$ZIP: README.txt still holds $placeholder"
grep -q "$FOLDER" <<<"$readme" || fail "$ZIP: README.txt never names the folder $FOLDER"
for named in $(grep -oE '\b[A-Za-z0-9_-]+\.(txt|exe|md|6)\b' <<<"$readme" | sort -u); do
  case " $entries " in
    *"/$named "*) ;;
    *) fail "$ZIP: README.txt names $named, which the zip does not hold" ;;
  esac
done
bare=$(grep -c $'[^\r]$' <<<"$readme")
[ "$bare" = 0 ] || fail "$ZIP: README.txt has $bare lines without CR LF"

[ $failures = 0 ] && echo "check_dist: $TARBALL, $DEB and $ZIP as they should be"
exit $((failures > 0))
