# Entry points: make run, make test, make build, make bench.
SHELL := /bin/bash
.DEFAULT_GOAL := run
.PHONY: setup build web run test lint unit e2e bench

setup:
	@scripts/setup

web: setup
	npm run build

build: web

# Until the desktop host exists the built page is served on loopback.
run: build
	@echo "Fenwara Calculator: serving dist/ at http://127.0.0.1:4173/ (Ctrl+C stops)"
	npx vite preview --host 127.0.0.1 --port 4173 --strictPort

lint: setup
	npx eslint . --max-warnings=0
	npx prettier --check .
	npx tsc -b

unit: setup
	npx vitest run

e2e: web
	npx vitest run --config e2e/vitest.config.ts

test: lint unit e2e

bench: setup
	npx vitest run --config bench/vitest.config.ts
