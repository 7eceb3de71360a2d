#!/usr/bin/env bash
# Installs a Brindle package on a brand-new Debian bookworm root and uses it there as a person
# would: `apt-get install ./brindle_*.deb` must bring run-time libraries only, `brindle-cli map`
# must write the maps of a small site, and `brindle` must answer --version and --help without a
# display and start offscreen with a folder, running until it is told to end.
#
# Run as root (debootstrap, chroot and mounts need it); it takes a few minutes:
#   tests/package/fresh_debian_check.sh build/deb/brindle_VERSION_amd64.deb
# MIRROR names the Debian mirror (default: the first one in this machine's apt sources);
# KEEP_ROOT=1 leaves the root in /tmp for a look inside.
set -euo pipefail

if [[ $# -ne 1 || ! -f $1 ]]; then
    echo "usage: $0 brindle_VERSION_amd64.deb" >&2
    exit 2
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "$0: needs root (debootstrap, chroot, mount)" >&2
    exit 2
fi
deb=$(realpath "$1")

default_mirror()
{
    local uri
    uri=$(grep -hoE '^URIs:[[:space:]]*[^[:space:]]+' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '$2 ~ /\/debian\/?$/ { print $2; exit }')
    [[ -n $uri ]] || uri=$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
    echo "${uri:-http://deb.debian.org/debian}"
}
mirror=${MIRROR:-$(default_mirror)}

root=$(mktemp -d /tmp/brindle-fresh-debian.XXXXXX)
chmod 755 "$root"  # apt's own user and the test user must be able to reach into it
mounted=()
cleanup()
{
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" || umount -l "${mounted[i]}" || true
    done
    if [[ -n ${KEEP_ROOT:-} ]]; then
        echo "The root stays in $root"
    elif ! findmnt -rn -o TARGET | grep -q "^$root/"; then
        # Never across a mount that failed to come off.
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

fail()
{
    echo "FAILED: $*" >&2
    exit 1
}
step()
{
    printf '\n== [%3ds] %s\n' "$SECONDS" "$*"
}
in_root()
{
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}
as_user()
{
    chroot --userspec=tester:tester "$root" /usr/bin/env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
        HOME=/home/tester USER=tester "$@"
}

step "debootstrap bookworm (minbase) from $mirror into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" > "$root.debootstrap.log" 2>&1 ||
    { tail -20 "$root.debootstrap.log"; fail "debootstrap"; }
rm -f "$root.debootstrap.log"
for fs in proc dev; do
    if [[ $fs == proc ]]; then mount -t proc proc "$root/proc"; else mount --bind /dev "$root/dev"; fi
    mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
cat > "$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
SOURCES

step "apt-get install ./$(basename "$deb")"
in_root dpkg-query -W -f '${Package}\n' | sort > "$root/tmp/before"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" > "$root/tmp/install.log" 2>&1 ||
    { tail -30 "$root/tmp/install.log"; fail "apt-get install"; }
in_root dpkg-query -W -f '${Package}\n' | sort > "$root/tmp/after"
added=$(comm -13 "$root/tmp/before" "$root/tmp/after")
echo "$(wc -w <<< "$added") packages added, $(du -sm "$root/usr" | cut -f1) MB in /usr now"
echo "Depends: $(in_root dpkg-query -W -f '${Depends}' brindle)"
# The package asks for shared libraries only; what came with them must hold no build tools.
for dependency in $(in_root dpkg-query -W -f '${Depends}' brindle | tr ',' '\n' | awk '{ print $1 }'); do
    in_root dpkg-query -L "$dependency" | grep -qE '/lib[^/]*\.so(\.[0-9]+)*$' ||
        fail "the package depends on $dependency, which holds no shared library"
done
tools=$(grep -E -- '-dev$|^(gcc|g\+\+|cpp|cmake|make|ninja-build|build-essential|dpkg-dev)(-[0-9]+)?$' <<< "$added" || true)
[[ -z $tools ]] || fail "build tools came with the package: $tools"

step "brindle-cli map on a small site, as a user"
in_root useradd --create-home tester
as_user mkdir -p /home/tester/site/docs /home/tester/out
as_user sh -c 'cd /home/tester/site &&
    printf "<html><head><title>Home</title></head></html>\n" > index.html &&
    printf "<html><head><title>About us</title></head></html>\n" > about.html &&
    printf "<html><head><title>Guide</title></head></html>\n" > docs/guide.htm'
as_user brindle-cli --version
as_user brindle-cli map --url https://www.example.com/ --lastmod \
    --xml /home/tester/out/sitemap.xml --html /home/tester/out/sitemap.html /home/tester/site
xml=$root/home/tester/out/sitemap.xml
html=$root/home/tester/out/sitemap.html
for url in https://www.example.com/ https://www.example.com/index.html https://www.example.com/about.html \
    https://www.example.com/docs/guide.htm; do
    grep -qF "<loc>$url</loc>" "$xml" || fail "$url is not in the XML map"
done
[[ $(grep -c '<loc>' "$xml") -eq 4 ]] || fail "the XML map does not hold exactly the site and its three pages"
grep -q '<lastmod>' "$xml" || fail "the XML map has no modification times"
for title in Home "About us" Guide; do
    grep -qF ">$title</a>" "$html" || fail "the HTML map does not link '$title'"
done
echo "sitemap.xml: $(grep -c '<loc>' "$xml") URLs; sitemap.html: $(grep -c '</a>' "$html") links"

step "brindle: --version and --help without a display"
version=$(as_user brindle --version)
echo "$version"
[[ $version == "brindle $(in_root dpkg-query -W -f '${Version}' brindle)" ]] || fail "brindle --version gave '$version'"
as_user brindle --help | grep -qF '~/.config/brindle' || fail "brindle --help does not say where the files are"

step "brindle starts offscreen with a folder and runs until it is told to end"
as_user env QT_QPA_PLATFORM=offscreen brindle /home/tester/site > "$root/tmp/brindle.log" 2>&1 &
pid=$!
sleep 5
kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; cat "$root/tmp/brindle.log"; fail "brindle ended by itself"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[[ $status -eq 143 ]] || { cat "$root/tmp/brindle.log"; fail "brindle ended with status $status, not by the TERM signal"; }
[[ -d $root/home/tester/.config/brindle ]] || fail "no program folder in ~/.config/brindle"
if [[ -s $root/tmp/brindle.log ]]; then
    echo "brindle said:"
    sed 's/^/  /' "$root/tmp/brindle.log"
fi
echo "ran for 5 s; its program folder is ~/.config/brindle"

step "passed"
