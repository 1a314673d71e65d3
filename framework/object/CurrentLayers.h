// The layers of the running framework, as the code beneath their owner finds them.
//
// The framework's entry points are free functions (kivError, notice, resolve, loadResource,
// registerClass, the factories the notation and the encoding call) used from every layer and
// from code that has no owner at all (the kit's passes, the object tests). They reach the layer
// objects through this one record, the only process-wide pointer to them: FrameworkLayers owns
// the objects and, as it makes each one, the object puts itself in its slot; as it goes it gives
// the slot back. A layer made for a scope (a test's error recorder, a pass's recording
// factories) shadows the owner's in the same way and restores it afterwards. An empty slot
// means "no such layer": each entry point says what it does then.
#pragma once

class FrameworkLayers;
class ErrorLayer;
class NoticeChannel;
struct ValueFactories;
class RuntimeLayer;
class EndOfRun;
class CursorLayer;
class ResourceLayer;
class ClassRegistryLayer;
class SoundLayer;
class MovieLayer;
class FontLibrary;
class kivApplication;
namespace printing {
class PrintLayer;
}

struct CurrentLayers {
  // The owner itself (the running program has one; tests make and remove theirs).
  FrameworkLayers* owner = nullptr;
  ErrorLayer* errors = nullptr;
  NoticeChannel* notices = nullptr;
  ValueFactories* factories = nullptr;
  RuntimeLayer* runtime = nullptr;
  EndOfRun* endOfRun = nullptr;
  ResourceLayer* resources = nullptr;
  FontLibrary* fonts = nullptr;
  printing::PrintLayer* printing = nullptr;
  SoundLayer* sounds = nullptr;
  MovieLayer* movies = nullptr;
  ClassRegistryLayer* classes = nullptr;
  CursorLayer* cursors = nullptr;
  // The application, made current as it is made (the program's, or a test's).
  kivApplication* application = nullptr;
};

CurrentLayers& currentLayers();

// Holds `layer` in `slot` for its own lifetime and then puts back what was there.
template <class Layer>
class LayerSlot {
 public:
  LayerSlot(Layer* CurrentLayers::*slot, Layer* layer) : slot_(slot), previous_(currentLayers().*slot) {
    currentLayers().*slot_ = layer;
  }
  ~LayerSlot() { currentLayers().*slot_ = previous_; }
  // What the slot held before.
  Layer* previous() const { return previous_; }
  LayerSlot(const LayerSlot&) = delete;
  LayerSlot& operator=(const LayerSlot&) = delete;

 private:
  Layer* CurrentLayers::*slot_;
  Layer* previous_;
};
