/*
 * Loads espeak-ng at run time and drives it from one worker thread that turns a text into chunks
 * of samples with word timings. start() and cancel() change the wanted job under mutex_ and notify
 * changed_. run() copies that job, splits the text with chunksOf(), and synthesises the pieces one
 * by one through synthesise(), queueing at most kChunksAhead of them in ready_ for take() to
 * drain. The library's callback collect() finds the chunk being built through the thread-local
 * collecting pointer, and stops synthesis as soon as job_ moves on. Every call into the library
 * holds engineMutex_, and nothing but load() does anything until load() has succeeded.
 */
#include "framework/media/Speech.h"

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>

namespace {

// Chunks waiting to be played before the worker pauses.
constexpr std::size_t kChunksAhead = 3;
// The first chunk is a few words, so the first sound comes quickly; the rest are sentences,
// cut at a blank when one runs long.
constexpr std::size_t kFirstChunkWords = 6;
// Past this many bytes a chunk ends right after the next blank it reaches, even in mid-sentence.
constexpr std::size_t kLongestChunk = 400;

// Where one synthesise() call puts its output: offset maps chunk-relative text positions back into
// the whole text, length clamps them, and wanted/job let the callback notice a cancelled job.
struct Collector {
  std::vector<std::int16_t>* samples = nullptr;
  std::vector<SpeechWord>* words = nullptr;
  std::size_t offset = 0;  // of the chunk in the whole text
  std::size_t length = 0;
  const std::atomic<std::uint64_t>* wanted = nullptr;
  std::uint64_t job = 0;
};
// The worker thread's synthesis in progress: the library's callback finds it here.
thread_local Collector* collecting = nullptr;

// Returns 0 to let synthesis go on and 1 to stop it; called with no collector in place, it stops
// at once. Word events give a 1-based position within the chunk: a word at text_position 5 of
// length 3, in a chunk at offset 100, becomes [104, 107). A negative audio position is stored as
// 0.
int collect(short* wave, int count, espeak_EVENT* events) {
  Collector* c = collecting;
  if (!c) return 1;
  if (wave && count > 0) c->samples->insert(c->samples->end(), wave, wave + count);
  for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    if (e->type != espeakEVENT_WORD || e->text_position < 1) continue;
    const std::size_t begin = std::min(c->length, std::size_t(e->text_position - 1));
    const std::size_t end = std::min(c->length, begin + std::size_t(std::max(e->length, 0)));
    c->words->push_back({c->offset + begin, c->offset + end, std::uint32_t(std::max(e->audio_position, 0))});
  }
  // A cancelled job stops the synthesis at once.
  return c->wanted->load() == c->job ? 0 : 1;
}

// A newline always ends a sentence; a mark does so only before a blank, a newline or the end of
// the text, so "3.14" is not cut.
bool endsSentence(const std::string& text, std::size_t i) {
  const char c = text[i];
  if (c == '\n') return true;
  const bool mark = c == '.' || c == '!' || c == '?' || c == ':' || c == ';';
  return mark && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n');
}

}  // namespace

// Function pointers found by dlsym; sampleRate is replaced by what espeak_Initialize returns.
struct SpeechEngine::Library {
  void* handle = nullptr;
  decltype(&espeak_Initialize) initialize = nullptr;
  decltype(&espeak_SetSynthCallback) setCallback = nullptr;
  decltype(&espeak_Synth) synth = nullptr;
  decltype(&espeak_SetVoiceByName) setVoice = nullptr;
  decltype(&espeak_SetParameter) setParameter = nullptr;
  decltype(&espeak_ListVoices) listVoices = nullptr;
  decltype(&espeak_Terminate) terminate = nullptr;
  int sampleRate = 22050;

  // terminate stays set only once initialisation has succeeded (load() clears it on every earlier
  // failure), and the library is shut down before its handle is closed.
  ~Library() {
    if (terminate) terminate();
    if (handle) dlclose(handle);
  }
};

SpeechEngine::SpeechEngine(Wake wake) : wake_(std::move(wake)) {}

// Bumping job_ makes collect() stop any synthesis in progress and lets every wait in run() return,
// so the join cannot hang on a long chunk.
SpeechEngine::~SpeechEngine() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    ++job_;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// Only the first call does the work; later calls return its result. On failure lib is destroyed,
// which closes the handle.
bool SpeechEngine::load() {
  if (tried_) return loaded_;
  tried_ = true;
  auto lib = std::make_unique<Library>();
  lib->handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib->handle) {
    problem_ = "Reading aloud needs the espeak-ng library (libespeak-ng.so.1, Debian package libespeak-ng1), "
               "which is not installed.";
    return false;
  }
  // Casts the dlsym result to the pointer's own type, so one lambda serves every function.
  const auto symbol = [&](auto& pointer, const char* name) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(lib->handle, name));
    return pointer != nullptr;
  };
  if (!symbol(lib->initialize, "espeak_Initialize") || !symbol(lib->setCallback, "espeak_SetSynthCallback") ||
      !symbol(lib->synth, "espeak_Synth") || !symbol(lib->setVoice, "espeak_SetVoiceByName") ||
      !symbol(lib->setParameter, "espeak_SetParameter") || !symbol(lib->listVoices, "espeak_ListVoices") ||
      !symbol(lib->terminate, "espeak_Terminate")) {
    // Initialisation has not run yet, so the destructor must not call espeak_Terminate.
    lib->terminate = nullptr;
    problem_ = "The espeak-ng library (libespeak-ng.so.1) lacks a function reading aloud needs.";
    return false;
  }
  {
    std::lock_guard engine(engineMutex_);
    // Synchronous mode hands all output to the callback; the return value is the sample rate, and
    // a value of 0 or less means failure.
    lib->sampleRate = lib->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (lib->sampleRate <= 0) {
      lib->terminate = nullptr;
      problem_ = "The espeak-ng library could not start: its voice data (espeak-ng-data) is missing.";
      return false;
    }
    lib->setCallback(collect);
  }
  lib_ = std::move(lib);
  loaded_ = true;
  // The worker starts only after lib_ is set, because run() uses it without checking.
  worker_ = std::thread([this] { run(); });
  return true;
}

// job_ starts at 0 and is bumped before use, so a real job is never 0. The bump also ends the old
// job's synthesis and queueing, and clearing ready_ keeps its chunks from being taken.
std::uint64_t SpeechEngine::start(std::string text, std::size_t from, const SpeechSettings& settings) {
  if (!loaded_) return 0;
  std::uint64_t job = 0;
  {
    std::lock_guard lock(mutex_);
    job = ++job_;
    text_ = std::move(text);
    from_ = from;
    settings_ = settings;
    fresh_ = true;
    ready_.clear();
  }
  changed_.notify_all();
  return job;
}

// Clearing fresh_ also drops a job that start() posted but the worker has not picked up yet.
void SpeechEngine::cancel() {
  {
    std::lock_guard lock(mutex_);
    ++job_;
    fresh_ = false;
    ready_.clear();
  }
  changed_.notify_all();
}

// Taking a chunk frees a slot, so the notify lets the worker go on to its next chunk.
std::optional<SpeechChunk> SpeechEngine::take() {
  std::optional<SpeechChunk> chunk;
  {
    std::lock_guard lock(mutex_);
    if (ready_.empty()) return chunk;
    chunk = std::move(ready_.front());
    ready_.pop_front();
  }
  changed_.notify_all();
  return chunk;
}

// espeak_ListVoices(nullptr) gives a null-terminated array of every voice.
std::vector<std::string> SpeechEngine::voices() {
  std::vector<std::string> names;
  if (!loaded_) return names;
  std::lock_guard engine(engineMutex_);
  for (const espeak_VOICE** v = lib_->listVoices(nullptr); v && *v; ++v)
    if ((*v)->name) names.emplace_back((*v)->name);
  return names;
}

// Blanks and newlines between chunks belong to no chunk. The first chunk stops just before the
// blank that completes kFirstChunkWords words, so for "one two three four five six seven." from 0
// it is "one two three four five six", and the next is "seven.". A sentence mark is kept in its
// chunk because endsSentence() is tested before end moves past it. A text with nothing but blanks
// from `from` on gives no chunks.
std::vector<std::pair<std::size_t, std::size_t>> SpeechEngine::chunksOf(const std::string& text, std::size_t from) {
  std::vector<std::pair<std::size_t, std::size_t>> chunks;
  std::size_t begin = std::min(from, text.size());
  while (begin < text.size()) {
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\n')) ++begin;
    if (begin >= text.size()) break;
    std::size_t end = begin;
    std::size_t words = 0;
    const bool first = chunks.empty();
    while (end < text.size()) {
      const bool sentence = endsSentence(text, end);
      if (text[end] == ' ' && ++words >= kFirstChunkWords && first) break;
      ++end;
      if (sentence) break;
      if (end - begin >= kLongestChunk && text[end - 1] == ' ') break;
    }
    chunks.emplace_back(begin, end);
    begin = end;
  }
  return chunks;
}

// The length passed includes the terminating NUL, and espeakCHARS_8BIT matches the Windows-1252
// text start() takes. If job_ changes during the call, collect() stops it and the chunk comes back
// cut short; run() then discards it.
SpeechChunk SpeechEngine::synthesise(const std::string& text, std::size_t begin, std::size_t end, std::uint64_t job) {
  SpeechChunk chunk;
  chunk.job = job;
  chunk.sampleRate = lib_->sampleRate;
  Collector collector{&chunk.samples, &chunk.words, begin, end - begin, &job_, job};
  const std::string piece = text.substr(begin, end - begin);
  std::lock_guard engine(engineMutex_);
  collecting = &collector;
  lib_->synth(piece.c_str(), piece.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_8BIT, nullptr, nullptr);
  collecting = nullptr;
  return chunk;
}

// mutex_ is held only while waiting and touching the shared fields; the job is copied out first,
// so start() can replace it while this job is spoken.
void SpeechEngine::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return quit_ || fresh_; });
    if (quit_) return;
    fresh_ = false;
    const std::uint64_t job = job_;
    const std::string text = text_;
    const std::size_t from = from_;
    const SpeechSettings settings = settings_;
    lock.unlock();
    {
      std::lock_guard engine(engineMutex_);
      // An unknown voice falls back to "en"; the rate is held to 80..450, so 500 becomes 450.
      if (lib_->setVoice(settings.voice.c_str()) != EE_OK) lib_->setVoice("en");
      lib_->setParameter(espeakRATE, std::clamp(settings.rate, 80, 450), 0);
    }
    const auto chunks = chunksOf(text, from);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      lock.lock();
      // Waits for a free slot in ready_ or for the job to be dropped.
      changed_.wait(lock, [&] { return quit_ || job_ != job || ready_.size() < kChunksAhead; });
      const bool dropped = quit_ || job_ != job;
      lock.unlock();
      if (dropped) break;
      SpeechChunk chunk = synthesise(text, chunks[i].first, chunks[i].second, job);
      chunk.last = i + 1 == chunks.size();
      lock.lock();
      // Checked again after synthesis: a chunk of a job cancelled meanwhile, possibly cut short,
      // is thrown away.
      const bool wanted = job_ == job;
      if (wanted) ready_.push_back(std::move(chunk));
      lock.unlock();
      if (wanted && wake_) wake_();
    }
    if (chunks.empty()) {
      // Nothing to say: one empty last chunk ends the job for the player.
      SpeechChunk none;
      none.job = job;
      none.last = true;
      lock.lock();
      if (job_ == job) ready_.push_back(std::move(none));
      lock.unlock();
      if (wake_) wake_();
    }
    // The lock must be held again when the loop returns to its wait.
    lock.lock();
  }
}
