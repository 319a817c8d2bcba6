# Set-up entry points: `make run` starts the app, `make test` runs the whole test suite.
# Both install missing Debian packages first, then configure and build with CMake presets.
SHELL := /bin/bash
PRESET ?= debug
BUILD := build/$(PRESET)
SHOTS ?= tour-screenshots

.PHONY: deps build run test bench clean

deps:
	@if [ "$$(id -u)" -eq 0 ]; then scripts/install-deps; \
	elif command -v sudo >/dev/null; then sudo scripts/install-deps; \
	else scripts/install-deps; fi

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake --preset $(PRESET)
	cmake --build $(BUILD)

# A window when a display is present; otherwise the headless tour, with its screenshots.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD)/tinyphone; \
	else mkdir -p $(SHOTS) && $(BUILD)/tinyphone --headless \
	  --scenario assets/scenarios/tour.scn --screenshots $(SHOTS) \
	  --trace-file $(SHOTS)/trace.txt && \
	  echo "no display: the headless tour's screenshots and trace are in $(SHOTS)/"; fi

test: build
	ctest --preset $(PRESET)

bench:
	$(MAKE) build PRESET=release
	for b in build/release/bench_*; do $$b; done

clean:
	rm -rf build
