# The includes of the programs' own source files, for the checks of what
# the sources include (scripts/posix-headers, scripts/include-circles).
# Sourced from the top of the tree.

# The programs' own source and header files, one a line: everything but
# the tests (<unit>_test.cpp, tests/, fuzz/), which fork children, hold
# locks and open pseudo-terminals of their own to test the programs with.
program_files() {
  git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc' |
    grep -v -E '^(tests|fuzz)/' |
    grep -v -E '_test\.(cpp|h)$' || true
}

# One line for each include of those files, fields split by tabs:
#   <file> <line number> q|a <what is included> <the line as written>
# q for an include in quotes (a file of the tree, named from its top),
# a for one in angle brackets.
include_lines() {
  program_files | xargs -r awk '
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]/ {
      text = $0
      sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", text)
      kind = substr(text, 1, 1) == "\"" ? "q" : "a"
      close_mark = kind == "q" ? "\"" : ">"
      rest = substr(text, 2)
      end = index(rest, close_mark)
      if (end == 0) next
      printf "%s\t%d\t%s\t%s\t%s\n", FILENAME, FNR, kind, substr(rest, 1, end - 1), $0
    }'
}
