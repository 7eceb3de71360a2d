# Thin wrapper over the CMake presets: `make run` builds and starts the program,
# `make test` builds and runs every test. Both install missing Debian packages first.

PACKAGES := g++ cmake ninja-build pkgconf qt6-base-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libcli11-dev zlib1g-dev libxml2-utils xvfb xauth desktop-file-utils
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps run test bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing:" $$missing; \
	    $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

run: deps
	cmake --preset dev
	cmake --build --preset dev
	./build/dev/app/brindle

test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test

bench: deps
	cmake --preset bench
	cmake --build --preset bench

clean:
	rm -rf build
