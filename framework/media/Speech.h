// Speech synthesis for reading a text aloud, with espeak-ng. The library is loaded at run time
// (libespeak-ng.so.1), so a machine without it runs everything else and says what is missing.
//
// Synthesis goes to memory, never to the sound card: espeak-ng's synchronous mode hands the
// samples and the word events to a callback, on a worker thread of the engine's own. The text is
// spoken in chunks (a short first one, so speech starts at once, then sentences), each with the
// words it holds and when each begins; the worker keeps a few chunks ahead of the player and
// calls the wake function the owner gives (the event loop's wake-up) when one is ready. The owner
// plays the chunks through the program's mixer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct SpeechWord {
  std::size_t begin = 0;  // offsets in the text handed to start()
  std::size_t end = 0;
  std::uint32_t ms = 0;  // when the word begins, from the start of its chunk
};

struct SpeechChunk {
  std::uint64_t job = 0;
  int sampleRate = 22050;
  std::vector<std::int16_t> samples;  // mono
  std::vector<SpeechWord> words;
  bool last = false;  // the text ends with this chunk
};

struct SpeechSettings {
  std::string voice = "en";  // an espeak-ng voice name
  int rate = 175;            // words a minute, 80 to 450
};

class SpeechEngine {
 public:
  using Wake = std::function<void()>;

  // `wake` is called from the worker thread whenever a chunk is ready.
  explicit SpeechEngine(Wake wake);
  ~SpeechEngine();
  SpeechEngine(const SpeechEngine&) = delete;
  SpeechEngine& operator=(const SpeechEngine&) = delete;

  // Loads and starts the library the first time; false when it cannot, with the reason in
  // problem() ("libespeak-ng.so.1 is not installed ...").
  bool load();
  const std::string& problem() const { return problem_; }

  // Starts speaking `text` (Windows-1252) from offset `from`; a job already running is dropped.
  // Returns the job's number, which its chunks carry; 0 when the library is not loaded.
  std::uint64_t start(std::string text, std::size_t from, const SpeechSettings& settings);
  // Drops the running job: no more of its chunks arrive.
  void cancel();
  // The next chunk of the current job, when one is ready.
  std::optional<SpeechChunk> take();
  // The voices the library offers (names), after load().
  std::vector<std::string> voices();

  // The chunks a text is spoken in: [begin, end) offsets, the first short.
  static std::vector<std::pair<std::size_t, std::size_t>> chunksOf(const std::string& text, std::size_t from);

 private:
  struct Library;
  void run();
  SpeechChunk synthesise(const std::string& text, std::size_t begin, std::size_t end, std::uint64_t job);

  Wake wake_;
  std::string problem_;
  std::unique_ptr<Library> lib_;
  bool loaded_ = false;
  bool tried_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool quit_ = false;
  std::atomic<std::uint64_t> job_{0};  // the job wanted; chunks of older jobs are dropped
  std::mutex engineMutex_;  // the library is used by one thread at a time
  std::string text_;
  std::size_t from_ = 0;
  SpeechSettings settings_;
  bool fresh_ = false;  // a new job waits to be started
  std::deque<SpeechChunk> ready_;
  std::thread worker_;
};
