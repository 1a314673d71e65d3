/*
 * Opening shows the given clip record and plays it at once; PlayAndDispatch returns only after
 * play ends and any interrupting input is handled, and closing stops whatever still plays.
 */
#include "guide/screens/NowPlayDlg.h"

#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Event.h"

void NowPlayDlg::open(const Value& data) {
  PlayDlg::open(data);
  ShowClip(data);
  PlayAndDispatch();
}

void NowPlayDlg::keyDown(KIVINT character, KIVINT flags) {
  // Code 1 and F5 mean nothing here.
  if (character == 1 || character == 5 * KIV_KEY_F1) return;
  PlayDlg::keyDown(character, flags);
}

void NowPlayDlg::close() {
  StopClip();
  PlayDlg::close();
}

