# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
TOP := $(abspath .)
BUILD := $(TOP)/build
HOST := $(BUILD)/host
WIN := $(BUILD)/win
DEPS := $(BUILD)/deps
JOBS ?= $(shell nproc)

.PHONY: all exe run test test-host test-win test-fuzz test-dist fuzz bench bench-pictures bench-decode bench-decode-win bench-startup bootstrap deps \
	clean assets dist check-repro

all: exe

bootstrap:
	@tools/bootstrap.sh

deps: bootstrap
	@tools/win_deps.sh $(DEPS)

$(HOST)/Makefile: | bootstrap
	cmake -S . -B $(HOST) -DCMAKE_BUILD_TYPE=Debug -DOEMDIY_SANITIZE=ON >/dev/null

$(WIN)/Makefile: | deps
	cmake -S . -B $(WIN) -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/toolchain-mingw32.cmake \
	    -DOEMDIY_WIN_DEPS=$(DEPS)/win -DCMAKE_BUILD_TYPE=Release >/dev/null

exe: deps $(WIN)/Makefile
	cmake --build $(WIN) --target oemdiy -j $(JOBS)
	@file $(WIN)/oemdiy.exe
	@sha256sum $(WIN)/oemdiy.exe

run: exe
	@tools/run.sh $(WIN)/oemdiy.exe $(BUILD)/screenshot.png

test-host: bootstrap $(HOST)/Makefile
	cmake --build $(HOST) -j $(JOBS)
	cd $(HOST) && ctest --output-on-failure

test-win: deps $(WIN)/Makefile
	cmake --build $(WIN) -j $(JOBS)
	tools/win_tests.sh $(WIN)

# Each fuzz target over its seeds and for a few seconds more; `make fuzz` is the long run.
test-fuzz: bootstrap
	tools/fuzz.sh smoke

FUZZ_SECONDS ?= 180
fuzz: bootstrap
	tools/fuzz.sh run $(FUZZ_SECONDS) $(FUZZ_TARGET)

# The release a Windows user downloads: dist/oemdiy-<version>.zip with the exe, the Chinese user guide,
# the licence, the notices of every library linked in (taken from the build's own sources) and SHA256SUMS.
dist: exe
	tools/third_party_notices.sh $(DEPS) > $(BUILD)/THIRD-PARTY-NOTICES.txt
	tools/make_dist.py $(TOP) $(WIN)/oemdiy.exe $(BUILD)/THIRD-PARTY-NOTICES.txt $(TOP)/dist

test-dist: dist
	tools/check_dist.py $(TOP)/dist $(WIN)/oemdiy.exe

test: test-host test-win test-fuzz test-dist check-repro

# Decoding speed and memory against libjpeg-turbo, libpng and stb_image on the same pictures: on the host,
# then as shipped (the 32-bit Windows build under Wine); then start-up and the preview under Wine.
BENCH_SECONDS ?= 0.2
BENCH_REPETITIONS ?= 5
# One after the other, whatever -j says: each times alone on the machine.
bench:
	$(MAKE) bench-decode
	$(MAKE) bench-decode-win
	$(MAKE) bench-startup

bench-pictures:
	@tools/bootstrap.sh bench
	tools/make_bench_pictures.sh $(BUILD)/bench/pictures

bench-decode: bench-pictures
	@[ -f $(BUILD)/bench/Makefile ] || cmake -S . -B $(BUILD)/bench -DOEMDIY_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD)/bench --target decode_bench -j $(JOBS)
	$(BUILD)/bench/bench/decode_bench --pictures=$(BUILD)/bench/pictures --seconds=$(BENCH_SECONDS) \
	    --repetitions=$(BENCH_REPETITIONS)

bench-decode-win: bench-pictures deps $(WIN)/Makefile
	cmake --build $(WIN) --target decode_bench -j $(JOBS)
	tools/wine_run.sh $(WIN)/bench/decode_bench.exe --pictures=Z:$(BUILD)/bench/pictures \
	    --seconds=$(BENCH_SECONDS) --repetitions=$(BENCH_REPETITIONS)

# Start-up to the first shown window against a bare form with the same controls and a bare window, then
# the preview's latency and memory against a bare full-screen JPEG viewer: one launcher inside one Wine
# session on a private 1920 x 1080 screen, the programs in turns. STARTUP_ROUNDS=n and PREVIEW_ROUNDS=n for
# more or fewer rounds. The prefix's Wine processes end before the display does.
STARTUP_ROUNDS ?= 25
PREVIEW_ROUNDS ?= 15
bench-startup: exe bench-pictures
	cmake --build $(WIN) --target minimal_window bare_form preview_reference startup_launcher -j $(JOBS)
	env -u DISPLAY OEMDIY_SCREEN=1920x1080x24 tools/with_display.sh bash -c 'tools/wine_run.sh \
	    $(WIN)/bench/startup/startup_launcher.exe Z:$(WIN)/oemdiy.exe Z:$(WIN)/bench/startup/bare_form.exe \
	    Z:$(WIN)/bench/startup/minimal_window.exe Z:$(WIN)/bench/startup/preview_reference.exe \
	    Z:$(BUILD)/bench/pictures/background_250k.jpg $(STARTUP_ROUNDS) $(PREVIEW_ROUNDS); rc=$$?; \
	    WINEPREFIX=$$(tools/wine_prefix.sh win32) wineserver -w; exit $$rc'

# The exe built twice from fresh clones, in two folders and at two clock times, must be the same bytes
# (about two minutes: part of `make test`).
check-repro: bootstrap deps
	tools/check_repro.sh

assets:
	tools/make_assets.py

clean:
	rm -rf $(HOST) $(WIN) $(BUILD)/fuzz $(BUILD)/bench
