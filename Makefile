# The two commands of the README, plus packaging. Each installs what is
# missing first, then builds with the CMake presets.
.PHONY: run test web package clean

run:
	@scripts/install-deps.sh run
	@cmake --preset release >/dev/null
	@cmake --build --preset release --target velmora -- --no-print-directory
	@scripts/run-game.sh build/release

test:
	@scripts/install-deps.sh test
	@tests/web/npm-tools.sh
	@cmake --preset release >/dev/null
	@cmake --build --preset release -- --no-print-directory
	@web/build.sh
	@ctest --preset release

# The browser page, one self-contained file: build/web/velmora.html.
web:
	@scripts/install-deps.sh web
	@web/build.sh

package:
	@scripts/install-deps.sh package
	@cmake --preset release >/dev/null
	@cmake --build --preset release -- --no-print-directory
	@cd build/release && cpack -G DEB

clean:
	rm -rf build
