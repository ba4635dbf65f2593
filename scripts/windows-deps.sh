#!/usr/bin/env bash
# Cross-builds the libraries zintrel.exe links statically (zlib, libpng, SDL2,
# wxWidgets msw) from Debian's source packages with mingw-w64. Each library is
# installed into a folder of its own named after its source version, so a
# second run finds it there and rebuilds nothing.
#
#   scripts/windows-deps.sh          prints the cmake -D arguments that find them
#
# Needs deb-src entries for the machine's Debian suite (scripts/setup.sh adds
# them). ZINTREL_WIN_CACHE moves the cache (default ~/.cache/zintrel-win).
set -euo pipefail
shopt -s inherit_errexit

cache=${ZINTREL_WIN_CACHE:-$HOME/.cache/zintrel-win}
host=x86_64-w64-mingw32
jobs=$(nproc)
# The posix-threads compilers, as zintrel.exe itself is built with.
export CC=$host-gcc-posix CXX=$host-g++-posix
mkdir -p "$cache/src"

src_version() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | head -n1; }

# fetch PACKAGE VERSION -> prints the unpacked source folder
fetch() {
  local package=$1 version=$2 upstream dir
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir="$cache/src/$package-$upstream"
  if [ ! -d "$dir" ]; then
    (cd "$cache/src" && apt-get source -qq "$package=$version" >&2)
  fi
  echo "$dir"
}

# Runs a build step with its output kept in a log beside the cache; the log's
# tail is shown when it fails.
logged() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    echo "windows-deps: failed, see $log" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}

build_zlib() {
  local prefix=$1 src=$2 log=$3 f
  # Debian's zlib source has no Windows makefile: the library is its C files.
  rm -rf "$prefix" "$src/build-win" && mkdir -p "$prefix/include" "$prefix/lib" "$src/build-win"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    logged "$log" "$CC" -O2 -c "$src/$f.c" -o "$src/build-win/$f.o"
  done
  logged "$log" $host-ar rcs "$prefix/lib/libz.a" "$src"/build-win/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_libpng() {
  local prefix=$1 src=$2 log=$3 zlib=$4
  rm -rf "$prefix" "$src/build-win" && mkdir -p "$src/build-win"
  (cd "$src/build-win" &&
    logged "$log" ../configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
      CPPFLAGS="-I$zlib/include" LDFLAGS="-L$zlib/lib" &&
    logged "$log" make -j"$jobs" &&
    logged "$log" make install)
}

build_sdl2() {
  local prefix=$1 src=$2 log=$3
  rm -rf "$prefix" "$src/build-win" && mkdir -p "$src/build-win"
  # Only audio (and the events/timers it needs) is used. Without the video
  # parts the table of SDL's dynamic API would name functions that are not
  # built, and a library linked into one executable has no use for that
  # table: it is switched off where SDL allows it, in its header.
  sed -i 's/^#define SDL_DYNAMIC_API 1$/#define SDL_DYNAMIC_API 0/' "$src/src/dynapi/SDL_dynapi.h"
  (cd "$src/build-win" &&
    logged "$log" ../configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
      --disable-video --disable-render --disable-joystick --disable-haptic --disable-hidapi \
      --disable-sensor --disable-power --disable-filesystem --disable-locale --disable-misc \
      --disable-directx --disable-render-d3d --disable-video-opengl --disable-video-opengles \
      --disable-video-vulkan &&
    logged "$log" make -j"$jobs" &&
    logged "$log" make install)
}

build_wx() {
  local prefix=$1 src=$2 log=$3 zlib=$4 png=$5
  # Built beside the prefix rather than in the source tree, which an earlier
  # build's folder may still be in use from.
  local build="$prefix.build"
  rm -rf "$prefix" "$build" && mkdir -p "$build"
  # The msw port, static, with only what the panel and its boxes use.
  # Precompiled headers take a half to a third off each file's compile time.
  (cd "$build" &&
    logged "$log" "$src/configure" --host=$host --build="$(gcc -dumpmachine)" --prefix="$prefix" \
      --with-msw --disable-shared --enable-unicode --disable-debug --enable-precomp-headers \
      --with-libpng=sys --with-zlib=sys --without-libjpeg --without-libtiff --without-expat \
      --without-regex --without-liblzma --without-opengl \
      --disable-xrc --disable-html --disable-webview --disable-stc --disable-richtext \
      --disable-propgrid --disable-ribbon --disable-aui --disable-mediactrl --disable-sound \
      --disable-svg --disable-webrequest --disable-secretstore --disable-fswatcher \
      --disable-sockets --disable-ipc --disable-protocol --disable-url --disable-fs_inet \
      --disable-help --disable-mshtmlhelp --disable-htmlhelp --disable-printarch \
      --disable-postscript --disable-docview --disable-mdi --disable-grid --disable-dataviewctrl \
      --disable-calendar --disable-datepick --disable-timepick --disable-addremovectrl \
      --disable-treelist --disable-gif --disable-pcx --disable-iff --disable-pnm --disable-tga \
      --disable-ps-in-msw --disable-dragimage \
      CPPFLAGS="-I$zlib/include -I$png/include" LDFLAGS="-L$zlib/lib -L$png/lib" \
      PKG_CONFIG_PATH="$png/lib/pkgconfig" &&
    logged "$log" make -j"$jobs" &&
    logged "$log" make install)
  # The prefix holds all that is used; the objects go.
  rm -rf "$build"
}

# A build recipe that changed for a library already cached gets a new
# revision here, so that its folder's name changes and it is built again.
declare -A recipe=([sdl2]=r2 [wxwidgets]=r2)

# ensure NAME SOURCE-PACKAGE BUILDER [EXTRA...] -> prints the installed prefix
ensure() {
  local name=$1 package=$2 builder=$3
  shift 3
  local version prefix src
  version=$(src_version "$package")
  [ -n "$version" ] || {
    echo "windows-deps: no source package $package (deb-src missing?)" >&2
    exit 1
  }
  prefix="$cache/$name-${version//:/_}${recipe[$name]:+-${recipe[$name]}}"
  if [ ! -f "$prefix/.built" ]; then
    echo "windows-deps: cross-building $name $version (log in $prefix.log)" >&2
    local start=$SECONDS
    src=$(fetch "$package" "$version")
    : >"$prefix.log"
    "$builder" "$prefix" "$src" "$prefix.log" "$@"
    touch "$prefix/.built"
    echo "windows-deps: $name built in $((SECONDS - start)) s" | tee -a "$prefix.log" >&2
  fi
  echo "$prefix"
}

zlib=$(ensure zlib zlib build_zlib)
png=$(ensure libpng libpng1.6 build_libpng "$zlib")
sdl2=$(ensure sdl2 libsdl2 build_sdl2)
wx=$(ensure wxwidgets wxwidgets3.2 build_wx "$zlib" "$png")

echo "-DZINTREL_WIN_ZLIB=$zlib -DZINTREL_WIN_PNG=$png -DZINTREL_WIN_SDL2=$sdl2 -DZINTREL_WIN_WX=$wx"
