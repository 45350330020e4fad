/* The checker's writable data starts on a page of its own, and every small
   variable, the C library's included, lies in that one page: a run touches
   it once, however the code before it grows. The large ones follow in
   .lbss (platform/layout.h). The link fails when the small ones outgrow the
   page. */
SECTIONS
{
  . = ALIGN(CONSTANT (MAXPAGESIZE));
  smallVariablesPage = .;
}
INSERT AFTER .exception_ranges;
ASSERT(ADDR(.bss) + SIZEOF(.bss) <= smallVariablesPage + CONSTANT (MAXPAGESIZE),
       "the small variables outgrow their one page");
