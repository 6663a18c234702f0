#!/bin/bash
# Makes the Debian package from an install of the build into a staging folder below /usr.
#   build-deb.sh CMAKE BUILD_DIR SOURCE_DIR VERSION ARCH MAINTAINER OUT.deb
# The package's bytes depend only on the sources: every time stamp is SOURCE_DATE_EPOCH (from the
# environment, else the last commit, else the changelog), owners are root, modes are fixed and
# the compressor runs on one thread.
set -euo pipefail
cmake=$1 build=$2 source=$3 version=$4 arch=$5 maintainer=$6 out=$7
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null ||
                      dpkg-parsechangelog -l "$here/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH

changelog_version=$(dpkg-parsechangelog -l "$here/changelog" -S Version)
if [ "$changelog_version" != "$version" ]; then
  echo "build-deb.sh: the changelog's version $changelog_version is not the project's $version" >&2
  exit 1
fi

stage="$build/deb-staging"
root="$stage/root"
rm -rf "$stage"
mkdir -p "$root"
DESTDIR="$root" "$cmake" --install "$build" --prefix /usr >/dev/null

# The same stripping as Debian's own tools: no debug information, symbol tables or comments.
for program in "$root"/usr/bin/*; do
  strip --remove-section=.comment --remove-section=.note --strip-unneeded "$program"
done
find "$root/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +
doc="$root/usr/share/doc/emberspire"
mkdir -p "$doc"
cp "$here/copyright" "$doc/copyright"
gzip -9nc "$here/changelog" >"$doc/changelog.gz"

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# The libraries the programs link, as Debian's tools name them; they read debian/control.
mkdir -p "$stage/shlibs/debian"
printf 'Source: emberspire\n\nPackage: emberspire\nArchitecture: any\n' \
  >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$root"/usr/bin/* 2>/dev/null |
          sed -n 's/^shlibs:Depends=//p')
if [ -z "$depends" ]; then
  echo "build-deb.sh: dpkg-shlibdeps found no libraries" >&2
  exit 1
fi

# Installed-Size as dpkg-gencontrol counts it: regular files and links in KiB rounded up, one
# KiB for every other entry.
installed_size=$(find "$root" -mindepth 1 -printf '%y %s\n' |
                 awk '{ n += ($1 == "f" || $1 == "l") ? int(($2 + 1023) / 1024) : 1 }
                      END { print n }')

mkdir -p "$root/DEBIAN"
control=$(<"$here/control.in")
control=${control//@VERSION@/$version}
control=${control//@ARCH@/$arch}
control=${control//@MAINTAINER@/$maintainer}
control=${control//@INSTALLED_SIZE@/$installed_size}
control=${control//@DEPENDS@/$depends}
printf '%s\n' "$control" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

rm -f "$out"
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$out.part" >/dev/null
mv "$out.part" "$out"
echo "build-deb.sh: made $out"
