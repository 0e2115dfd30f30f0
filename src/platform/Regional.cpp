#include "platform/Regional.h"

namespace platform {

RegionalSettings& Regional() {
  // One set of settings for the whole program; the host may change it before a training.
  static RegionalSettings settings;
  return settings;
}

}  // namespace platform
