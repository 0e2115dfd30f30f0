#include "store/ResultsStore.h"

#include <cstdint>
#include <random>

std::string NewTrainingKey() {
  std::random_device device;
  std::string key;
  constexpr const char* kHex = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    const uint32_t bits = device();
    for (int shift = 28; shift >= 0; shift -= 4) key += kHex[(bits >> shift) & 0xF];
  }
  return key;
}

bool ResultsStore::StoreBatch(std::vector<StoredTraining>& trainings, std::string& error) {
  for (StoredTraining& training : trainings)
    if (!Store(training, error)) return false;
  return true;
}
