// Builds the precompiled standard headers the libraries and the benchmarks reuse.
