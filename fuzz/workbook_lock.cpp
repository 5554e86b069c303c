// The lock file an office program keeps beside a workbook it has open.
#include "fuzz/FuzzInput.h"
#include "picking/export/UnitVEDirudevExcelExport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  (void)ParseWorkbookLockOwner(in.rest());
  return 0;
}
