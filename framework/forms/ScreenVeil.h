// The veil a modal dialog lays over the screen behind it, as desktop toolkits dim the window a
// dialog belongs to: the pixels of the whole media area are darkened in place while the dialog is
// open, and the picture from before is put back when it closes. The veil changes pixels only: the
// texts and controls the screen behind drew stay known to the drawing layer, so the form under
// the dialog still says what it shows.
#pragma once

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/Surface.h"

namespace forms {

class ScreenVeil {
 public:
  // How much of each colour channel shows through the veil, in 256ths.
  static constexpr unsigned kShowThrough = 128;

  // Keeps the screen as it is, then darkens the whole of it. Laying a veil already laid does
  // nothing.
  void lay(DrawingContext& dc);
  // Puts back the screen kept by lay and shows it; nothing when no veil is laid.
  void lift(DrawingContext& dc);
  bool isLaid() const { return !under_.isNull(); }

  // One pixel under the veil.
  static gfx::Pixel veiled(gfx::Pixel p);

 private:
  gfx::Surface under_;
};

}  // namespace forms
