# Entry points: make run, make test, make build, make bench.
SHELL := /bin/bash
.DEFAULT_GOAL := run
.PHONY: setup build web native native-configure native-tests run test lint unit e2e host-test desktop-e2e bench sanitize

NATIVE_BUILD := build/native
SANITIZE_BUILD := build/asan
JOBS := $(shell nproc)

setup:
	@scripts/setup

web: setup
	npm run build

native-configure:
	cmake -S native -B $(NATIVE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

# The host embeds dist/, so it is always built after a fresh interface build.
native: web native-configure
	cmake --build $(NATIVE_BUILD) -j$(JOBS) --target fenwara

build: native

run: build
	@if [[ -z "$$DISPLAY" && -z "$$WAYLAND_DISPLAY" ]]; then \
	  echo "Fenwara Calculator: no display found, starting it under a virtual display (xvfb-run -a); nothing will be visible"; \
	  xvfb-run -a -s "-screen 0 1280x1024x24" $(NATIVE_BUILD)/fenwara; \
	else \
	  $(NATIVE_BUILD)/fenwara; \
	fi

lint: setup
	npx eslint . --max-warnings=0
	npx prettier --check .
	npx tsc -b

unit: setup
	npx vitest run

e2e: web
	npx vitest run --config e2e/vitest.config.ts

native-tests: web native-configure
	cmake --build $(NATIVE_BUILD) -j$(JOBS)

# GoogleTest under CTest: unit suites, and the host end-to-end suites under Xvfb.
host-test: native-tests
	ctest --test-dir $(NATIVE_BUILD) --output-on-failure -j$(JOBS)

# The shipped program driven from outside (menus clicked, dialogs answered) under Xvfb; the probe
# is the same program with a line to its page, for the tests that read what the window shows.
desktop-e2e: native
	cmake --build $(NATIVE_BUILD) -j$(JOBS) --target page_probe
	xvfb-run -a -s "-screen 0 1920x1080x24" \
	  dbus-run-session --config-file=scripts/private-session-bus.conf -- \
	  npx vitest run --config e2e/desktop.vitest.config.ts

test: lint unit e2e host-test desktop-e2e

bench: setup native-tests
	npx vitest run --config bench/vitest.config.ts
	bench/host-figures.sh

# The HTTP client's suites and the host's unit suite once more, built under AddressSanitizer and
# UBSan in a folder of their own. Not part of `make test`: the second build of the host takes
# minutes.
sanitize: web
	cmake -S native -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DFENWARA_SANITIZE=ON -DFENWARA_BUILD_BENCH=OFF >/dev/null
	cmake --build $(SANITIZE_BUILD) -j$(JOBS) \
	  --target http_client_tests http_get_json_runtime_tests host_unit_tests
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS) -L http_client -LE slow
	$(SANITIZE_BUILD)/tests/host_unit_tests
