# Thin wrapper over the CMake presets: `make run` builds and starts the program,
# `make test` builds and runs every test and fuzzes the parsers briefly, `make deb` builds the
# Debian package.
# Each installs the Debian packages it misses first.

PACKAGES := g++ cmake ninja-build pkgconf qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libcli11-dev zlib1g-dev libxml2-utils xvfb xauth desktop-file-utils \
            appstream libidn2-dev chromium libgit2-dev libxxhash-dev git clang libclang-rt-dev
# clang and its libFuzzer run-time (libclang-rt-dev) build the parsers' fuzz targets.
# `make deb` also needs dpkg-shlibdeps (dpkg-dev), the file type test CPack runs, and lintian;
# `make deb-check` needs debootstrap.
DEB_PACKAGES := dpkg-dev file lintian debootstrap
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Debian's hardening flags (fortified functions, stack protector, read-only relocations, PIE).
DEB_FLAGS = -DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) \
                               $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)" \
            -DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"

.PHONY: deps deb-deps run test bench deb deb-check clean

# install-missing: installs those of the packages named in $(1) that are not installed yet.
define install-missing
	@missing=$$(for p in $(1); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

deb-deps:
	$(call install-missing,$(PACKAGES) $(DEB_PACKAGES))

run: deps
	cmake --preset dev
	cmake --build --preset dev
	./build/dev/app/brindle

test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan
	cmake --preset fuzz
	cmake --build --preset fuzz
	ctest --preset fuzz

bench: deps
	cmake --preset bench
	cmake --build --preset bench

# build/deb/brindle_VERSION_amd64.deb, checked by lintian (an error fails the target).
deb: deb-deps
	cmake --preset deb $(DEB_FLAGS)
	cmake --build --preset deb
	rm -f build/deb/brindle_*.deb
	cpack --preset deb
	lintian --info --display-info build/deb/brindle_*.deb

# Installs the package on a fresh Debian root and runs both programs there (root, a few minutes).
deb-check: deb
	$(SUDO) tests/package/fresh_debian_check.sh build/deb/brindle_*.deb

clean:
	rm -rf build
