// libFuzzer target: any bytes given to the DOT reader either fail with GraphFileError or give a
// description whose indices all hold together.
#include "DescriptionConsistency.h"
#include "files/DotReader.h"
#include "files/GraphFileError.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using navigator::fuzz::check;
  const QByteArray content(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    navigator::fuzz::checkConsistent(navigator::DotReader::read(content, "fuzz.dot"));
  } catch (const navigator::GraphFileError& error) {
    check(error.what()[0] != '\0');
  }
  return 0;
}
