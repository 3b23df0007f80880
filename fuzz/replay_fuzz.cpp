// A replay file from outside: read as a whole file when it starts with the replay magic, else as
// the body of one (packed here as the game packs it), so the fuzzer reaches every step kind past
// the compression. What reads must write back to the same steps.
#include <zlib.h>

#include <cassert>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "host/replay.h"

namespace {

std::string packAsFile(const std::string& body) {
  uLongf packedSize = compressBound(uLong(body.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()), 1);
  packed.resize(packedSize);
  std::string file = "SCREPLAY";
  const uint32_t format = host::kReplayFormat, size = uint32_t(body.size());
  file.append(reinterpret_cast<const char*>(&format), sizeof format);
  file.append(reinterpret_cast<const char*>(&size), sizeof size);
  return file + packed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz::bytes(data, size);
  const std::string file = input.rfind("SCREPLAY", 0) == 0 ? input : packAsFile(input);
  host::ReplayFile replay;
  std::string error;
  if (!host::decodeReplay(file, replay, error)) {
    assert(!error.empty());
    return 0;
  }
  host::ReplayFile again;
  const bool readsBack = host::decodeReplay(host::encodeReplay(replay), again, error);
  assert(readsBack && again.steps.size() == replay.steps.size());
  (void)readsBack;
  return 0;
}
