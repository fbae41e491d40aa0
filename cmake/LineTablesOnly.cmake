# Test and benchmark programs keep line tables only in optimised builds with debug information:
# backtraces and profiles still name files and lines, and full debug information was about half
# of their compile time.
function(tovalin_line_tables_only target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()
