# The most bytes Nemusuzu.exe may have: catches a library part pulled in by
# accident. The PE check fails above it; the benchmark reports against it.
set(NEMUSUZU_SIZE_BUDGET 180224)
