#include "framework/object/CurrentLayers.h"

CurrentLayers& currentLayers() {
  // The one record of the current layers (see the header for why it is process-wide).
  static CurrentLayers layers;
  return layers;
}
