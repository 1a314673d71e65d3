#include "guide/screens/PlayDlg.h"

#include <filesystem>

#include "discformat/Database.h"
#include "framework/forms/ControlObject.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/Perform.h"
#include "framework/media/mpeg/MpegAudio.h"
#include "framework/media/Sound.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/controls/TextLabel.h"
#include "guide/shell/GuideApplication.h"

namespace {

// The input that can interrupt an excerpt: moves (for the rollover), presses, keys and ticks.
constexpr KIVINT kPlayInput = KIV_EVENT_POINTER_MOVE | KIV_EVENT_BUTTON_DOWN | KIV_EVENT_KEY | KIV_EVENT_TICK;
// A quit or the window's close button ends the excerpt too, and stays queued for the program.
constexpr KIVINT kLeaving = KIV_EVENT_QUIT | KIV_EVENT_COMMAND;
constexpr KIVINT kKeyReturn = 13;
constexpr KIVINT kKeyEscape = 27;

std::string textField(const kivTableObject* t, std::string_view field) {
  Value v = t ? t->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

}  // namespace

const FormCommands* PlayDlg::commands() const {
  static const FormCommands table = FormCommands::of<PlayDlg>("PlayDlg", GuideDlg::commands(), {
      {"Stop", &PlayDlg::stopCommand},
      {"Restart", &PlayDlg::restartCommand},
  });
  return &table;
}

Database* PlayDlg::db() {
  GuideApplication* app = theGuide();
  return app ? asDatabase(app->database()) : nullptr;
}

void PlayDlg::open(const Value& data) {
  playing_ = 0;
  clipPath_.clear();
  pendingInput_ = kivNil;
  GuideDlg::open(data);
}

void PlayDlg::showLabel(std::string_view name, const std::string& text) {
  TextLabel* label = nullptr;
  Value control = forms::findResourceQuietly(name);
  if (control.type() == KIV_CONTROL_TYPE) label = TextLabelPointer(control);
  if (!label) return;
  label->eraseText();
  label->setText(makeString(text));
}

void PlayDlg::ShowClip(const Value& clip) {
  GuideApplication* app = theGuide();
  if (!app) return;
  clipPath_.clear();
  const kivTableObject* c = asTable(clip);
  if (!c) {
    ShowMessage(app->AppTableEntry("ErrorClipNotFound"));
    return;
  }
  Database* d = db();
  Value albumId = c->get("A_ID");
  Value album = d ? d->FetchByKey("ALBUM", "ALBUM A_ID", albumId) : kivNil;
  const kivTableObject* a = asTable(album);
  if (!a) {
    ShowMessage(makeString(app->AppText("ErrorClipNotFound", "The clip cannot be found.") + ": A_ID: " +
                           std::string(stringView(valueToText(albumId, false)))));
    return;
  }
  std::string title = textField(a, "TITLE");
  const std::string article = textField(a, "T_ARTICLE");
  if (!article.empty() && article != " " && article != "  ") title = article + " " + title;
  Value artist = d->FetchByKey("NAME", "NAME P_ID", c->get("P_ID"));
  showLabel("Album Text", title);
  showLabel("Band Text", textField(asTable(artist), "NAME"));
  showLabel("Song Text", textField(c, "SONGNAME"));
  Value extension = app->AppPref("AudioClipExtension");
  const std::string file = textField(c, "FILENAME");
  clipPath_ = joinDirectory(makeString(app->AudioPath()),
                            file + "." + (isString(extension) ? std::string(stringView(extension)) : "mpg"));
  // A disc whose spoken clips are WAVE files keeps its excerpts as MPEG audio, the player's own
  // format: an excerpt missing under the preferred extension is looked for as that.
  if (std::error_code error; !std::filesystem::exists(clipPath_, error)) {
    std::string mpeg = joinDirectory(makeString(app->AudioPath()), file + ".mpg");
    if (std::filesystem::exists(mpeg, error)) clipPath_ = mpeg;
  }
  forms::flushScreen();
  if (media::MpegAudio* mpeg = app->mpegAudio()) mpeg->stop();
  StopClip();
}

Value PlayDlg::pressDuringPlay(KIVINT x, KIVINT y, KIVINT flags, KIVINT clicks) {
  Value keep = self();
  Value drag = lookup("Drag Rect");
  if (drag.type() == KIV_REGION_TYPE) {
    gfx::IntRect r = forms::regionBox(drag);
    if (r.contains(x - originX(), y - originY())) {
      dragDialog(x, y);
      return kivNil;
    }
  }
  Value target = captureFlag_ && !activeControl_.isNil() ? activeControl_ : controlAt(x, y);
  kivControlObject* c = asControl(target);
  if (!c) return kivNil;
  if (c->canActivate() && activeControl_.object() != c) setControlActive(target, true);
  return trackControl(target, x - originX(), y - originY(), flags, clicks) ? target : kivNil;
}

void PlayDlg::PlayLoop(const std::string& path) {
  GuideApplication* app = theGuide();
  media::MpegAudio* mpeg = app ? app->mpegAudio() : nullptr;
  pendingInput_ = kivNil;
  // A clip that cannot be opened ends the loop at once: nothing is playing.
  if (!mpeg || path.empty() || !mpeg->play(path)) return;
  Value animation = lookup("PlayingAnimation");
  if (animation.type() != KIV_CONTROL_TYPE) animation = forms::findResourceQuietly("PlayingAnimation");
  KIVINT delay = 75;
  if (kivControlObject* a = asControl(animation)) {
    Value d = a->getProperty(makeString("Delay"));
    if (d.is(KIV_INT_TYPE) && d.asInt() > 0) delay = d.asInt();
  }
  startTimer(static_cast<std::uint32_t>(delay));
  Value chosen;
  KIVINT key = 0;
  KIVINT keyFlags = 0;
  kivEvent e = nextEvent(kPlayInput | kLeaving, static_cast<int>(delay));
  while (mpeg->isPlaying() && chosen.isNil() && key == 0 && !quitFlag()) {
    if (e.kind & kLeaving) {
      postEvent(e);
      break;
    }
    switch (e.kind) {
      case KIV_EVENT_BUTTON_DOWN:
        chosen = pressDuringPlay(e.x, e.y, e.flags, e.data);
        break;
      case KIV_EVENT_POINTER_MOVE:
        mouseMove(e.x, e.y, e.flags);
        break;
      case KIV_EVENT_KEY:
        // Tab and Space too: the keyboard's way to the buttons must not wait for the excerpt.
        if (e.data == kKeyEscape || e.data == KIV_KEY_F1 || e.data == kKeyReturn || e.data == 9 || e.data == ' ') {
          key = e.data;
          keyFlags = e.flags;
        }
        break;
      case KIV_EVENT_TICK:
        if (animation.type() == KIV_CONTROL_TYPE) kivPerform(animation, makeString("ShowNextFrame"), kivNil);
        break;
      default:
        break;
    }
    if (!chosen.isNil() || key != 0) break;
    e = nextEvent(kPlayInput | kLeaving, static_cast<int>(delay));
  }
  // What was typed or pressed during play was for the excerpt; a quit stays queued.
  discardEvents(KIV_EVENT_ANY & ~kLeaving);
  if (!chosen.isNil()) {
    pendingInput_ = makeTable();
    asTable(pendingInput_)->put("control", chosen);
  } else if (key != 0) {
    pendingInput_ = makeTable();
    asTable(pendingInput_)->put("key", makeInt(key));
    asTable(pendingInput_)->put("flags", makeInt(keyFlags));
  }
}

void PlayDlg::StopClip() {
  stopTimer();
  Value animation = forms::findResourceQuietly("PlayingAnimation");
  if (kivControlObject* a = asControl(animation); a && isTrue(a->getProperty(makeString("IsPlaying")))) {
    kivPerform(animation, makeString("Stop"), kivNil);
    draw();
  }
  if (GuideApplication* app = theGuide()) {
    if (media::MpegAudio* mpeg = app->mpegAudio()) mpeg->close();
  }
  Value deadAir = forms::findResourceQuietly("Dead Air");
  if (deadAir.type() == KIV_SOUND_TYPE) {
    // A moment of silence through the sound voice leaves it quiet after the excerpt.
    auto* sound = deadAir.as<kivSoundObject>();
    stopCurrentSound();
    sound->play(0, -1);
    stopCurrentSound();
    sound->play(0, -1);
    stopCurrentSound();
  }
  forms::flushScreen();
}

void PlayDlg::PlayAndDispatch() {
  Value keep = self();
  playing_ = 1;
  PlayLoop(clipPath_);
  while (!pendingInput_.isNil() && !isDone()) {
    Value pending = pendingInput_;
    pendingInput_ = kivNil;
    const kivTableObject* p = asTable(pending);
    if (!p) break;
    if (Value control = p->get("control"); !control.isNil()) {
      controlChosen(control);
    } else if (Value key = p->get("key"); key.is(KIV_INT_TYPE)) {
      Value flags = p->get("flags");
      keyDown(key.asInt(), flags.is(KIV_INT_TYPE) ? flags.asInt() : 0);
    }
  }
  StopClip();
  playing_ = 0;
}

void PlayDlg::restartCommand() {
  StopClip();
  // Inside a running PlayAndDispatch the excerpt plays again there; otherwise it starts one.
  if (playing_ == 1)
    PlayLoop(clipPath_);
  else
    PlayAndDispatch();
}

void PlayDlg::controlChosen(const Value& control) {
  Value keep = self();
  if (runControlCommand(control)) return;
  kivControlObject* c = asControl(resolve(control));
  Value action = c ? resolve(c->property("Action")) : kivNil;
  // The dialog's own buttons end the excerpt before they act.
  if (isString(action) && (stringView(action) == "OK" || stringView(action) == "CANCEL" || stringView(action) == "HELP"))
    StopClip();
  GuideDlg::controlChosen(control);
}

void PlayDlg::keyDown(KIVINT character, KIVINT flags) {
  Value keep = self();
  switch (character) {
    case kKeyReturn:
      // Return presses the control the keyboard moved to; otherwise it plays the clip again.
      if (focusShown()) GuideDlg::keyDown(character, flags);
      else restartCommand();
      break;
    case kKeyEscape:
      StopClip();
      cancelDialog();
      break;
    case KIV_KEY_F1:
      StopClip();
      showHelpTopic();
      break;
    default:
      // Tab, Space and the arrows move and press the focus, as in every dialog.
      GuideDlg::keyDown(character, flags);
      break;
  }
}

