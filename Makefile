# Front door: `make demo`, `make test`, `make sanitize`, `make bench`.
# Each target first makes sure the Debian packages the build needs are
# there: as root it installs what is missing, otherwise it prints the
# exact command and stops.

PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev pkg-config \
            libsimdjson-dev libicu-dev libpcre2-dev libgtest-dev \
            libgmock-dev libbenchmark-dev python3 python3-jsonschema \
            groff-base man-db gcovr chromium fonts-dejavu-core \
            fonts-wqy-microhei fonts-noto-color-emoji
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup demo test sanitize bench install clean

all: test

setup:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Missing packages:$$missing"; \
	    echo "Run: sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

configure: setup
	cmake --preset default

demo: configure
	cmake --build --preset default -j $(JOBS)
	cmake --install build/default >/dev/null
	@sh tools/demo.sh build/install build/demo

test: configure
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

sanitize: setup
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The suite; BENCH_ARGS go to it (e.g. --benchmark_format=json), and
# ANNO_BENCH_FULL=1 adds the sizes that are gated (bench/README.md).
bench: configure
	cmake --build --preset default -j $(JOBS)
	build/default/bench/anno_bench $(BENCH_ARGS)

install: configure
	cmake --build --preset default -j $(JOBS)
	cmake --install build/default

clean:
	rm -rf build
