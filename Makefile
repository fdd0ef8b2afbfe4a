# Front door: `make demo`, `make test`, `make sanitize`, `make bench`,
# `make fuzz`, `make coverage`.
# Each target first makes sure the Debian packages it needs are there
# (make demo and make install only BUILD_PACKAGES, the others TEST_PACKAGES
# too): as root it installs what is missing, otherwise it prints the exact
# command and stops.

# What building and the demo need (make demo, make install): compilers,
# build tools, the linked libraries, the data they read at run time and the
# fonts of the demo page (its annotations have CJK text and emoji).
# One package a line.
BUILD_PACKAGES := \
  cmake \
  ninja-build \
  g++ \
  pkg-config \
  libsimdjson-dev \
  libicu-dev \
  libpcre2-dev \
  libpsl-dev \
  publicsuffix \
  libgumbo-dev \
  libcmark-dev \
  libpoppler-dev \
  libpoppler-private-dev \
  libpoppler-cpp-dev \
  libtesseract-dev \
  libleptonica-dev \
  libcairo2-dev \
  libpango1.0-dev \
  libzip-dev \
  libxml2-dev \
  libgmime-3.0-dev \
  python3-dev \
  pybind11-dev \
  fonts-dejavu-core \
  fonts-wqy-microhei \
  fonts-noto-color-emoji

# What the tests, the sanitizer, fuzz and coverage builds and the
# benchmarks add (make test and the other targets). One package a line.
TEST_PACKAGES := \
  clang \
  clang-format \
  libclang-rt-14-dev \
  libgtest-dev \
  libgmock-dev \
  libbenchmark-dev \
  python3 \
  python3-jsonschema \
  python3-pytest \
  python3-distributed \
  python3-tqdm \
  python3-cairo \
  groff-base \
  man-db \
  gcovr \
  chromium \
  parallel \
  poppler-data \
  poppler-utils \
  tesseract-ocr-eng

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := import css api loader scrub html markdown csv docx odt eml pdf_answer

.PHONY: all setup setup-build configure configure-build demo test sanitize bench fuzz coverage install clean format format-check

all: test

setup: SETUP_PACKAGES = $(BUILD_PACKAGES) $(TEST_PACKAGES)
setup-build: SETUP_PACKAGES = $(BUILD_PACKAGES)
setup setup-build:
	@missing=""; \
	for p in $(SETUP_PACKAGES); do \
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

# One build folder for both: the demo's build leaves the tests out (they
# need TEST_PACKAGES), and make test turns them on over the same objects.
configure-build: setup-build
	cmake --preset default -DANNO_BUILD_TESTS=OFF -DANNO_BUILD_BENCH=OFF

configure: setup
	cmake --preset default -DANNO_BUILD_TESTS=ON -DANNO_BUILD_BENCH=ON

demo: configure-build
	cmake --build --preset default -j $(JOBS) --target installables
	cmake --install build/default >/dev/null
	@sh tools/demo.sh build/install build/demo

test: configure
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)

sanitize: setup
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

# The suite; BENCH_ARGS go to it (e.g. --benchmark_format=json).
bench: configure
	cmake --build --preset default -j $(JOBS)
	build/default/bench/anno_bench $(BENCH_ARGS)

# Each fuzz target for FUZZ_SECONDS seconds on its seed corpus (new inputs
# go to build/fuzz/corpus, findings to build/fuzz/findings); fails when any
# target found a crash, a leak, a hang or a sanitizer report. A smaller
# quarantine keeps a long run within the memory limit.
fuzz: setup
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@status=0; \
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/corpus/$$t build/fuzz/findings/$$t; \
	  case $$t in import|css|loader) dict=-dict=tests/fuzz/anno.dict;; *) dict=;; esac; \
	  echo "== $${t}_fuzz, $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64 UBSAN_OPTIONS=print_stacktrace=1 \
	  build/fuzz/tests/fuzz/$${t}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=build/fuzz/findings/$$t/ $$dict \
	    build/fuzz/corpus/$$t tests/fuzz/corpus/$$t 2>build/fuzz/findings/$$t.log; \
	  rc=$$?; grep -E '^#[0-9]+.*DONE|^stat::number_of_executed_units|^stat::average_exec_per_sec' build/fuzz/findings/$$t.log; \
	  if [ $$rc -ne 0 ]; then status=1; tail -n 40 build/fuzz/findings/$$t.log; \
	    echo "$${t}_fuzz FAILED (log: build/fuzz/findings/$$t.log)"; fi; \
	done; exit $$status

# Line and branch coverage of src/ by the suite (gcovr).
coverage: setup
	cmake --preset coverage
	cmake --build --preset coverage -j $(JOBS)
	find build/coverage -name '*.gcda' -delete
	ctest --preset coverage -j $(JOBS)
	gcovr --root . --object-directory build/coverage --filter 'src/' \
	  --exclude-unreachable-branches --exclude-throw-branches \
	  --html-details build/coverage/coverage.html --print-summary -j $(JOBS)

install: configure-build
	cmake --build --preset default -j $(JOBS)
	cmake --install build/default

# Every tracked C and C++ file as .clang-format says; format-check only
# reports (CI runs it).
format-check:
	@sh tools/format_check.sh

format:
	git ls-files -z '*.c' '*.cc' '*.h' | xargs -0 clang-format -i

clean:
	rm -rf build
