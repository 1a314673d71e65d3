/*
 * Implements byte streams over files and memory and the value operations that open, read and write
 * them. A file stream has one transfer buffer holding either bytes read ahead or bytes waiting to
 * be written, with bufferStart_ and bufferEnd_ as file offsets. position_ is the logical position
 * and devicePosition_ where the descriptor really is, so lseek runs only when they differ. Text
 * mode clears the text flag and re-enters the binary read or write, dropping carriage returns on
 * reading and writing each line feed as CR LF. Memory streams either wrap given bytes at a fixed
 * size or own a buffer that grows as writes need.
 */
#include "framework/object/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include "framework/object/Buffer.h"
#include "framework/object/Error.h"
#include "framework/object/String.h"

int kivStreamObject::readByte() {
  unsigned char b;
  // Answers 0 to 255 for a byte and -1 at the end or on failure.
  return read(&b, 1) == 1 ? b : -1;
}

bool kivStreamObject::writeByte(unsigned char b) { return write(&b, 1) == 1; }

// --- file streams ---------------------------------------------------------------------------

kivFileStreamObject::kivFileStreamObject(int fd, int flags, KIVINT size) : fd_(fd), flags_(flags), size_(size) {
  // The scratch area is twice the transfer size because writeText may put out two bytes for one
  // source byte.
  if (flags_ & KIV_STREAM_TEXT) translation_.reset(new unsigned char[2 * kTransferSize]);
}

kivFileStreamObject::~kivFileStreamObject() {
  if (fd_ >= 0) {
    // Bytes still waiting in the buffer go to the file before the descriptor closes.
    flushBuffer();
    ::close(fd_);
  }
}

kivFileStreamObject* kivFileStreamObject::open(const std::string& path, int flags) {
  // Create implies write, so a created file opens read-write and truncated.
  if (flags & KIV_STREAM_CREATE) flags |= KIV_STREAM_WRITE;
  int mode = O_RDONLY;
  if (flags & KIV_STREAM_CREATE) {
    mode = O_RDWR | O_CREAT | O_TRUNC;
  } else if (flags & KIV_STREAM_WRITE) {
    mode = O_RDWR;
  }
  // O_CLOEXEC keeps the descriptor out of child processes; the 0644 mode applies only when the
  // file is created.
  int fd = ::open(path.c_str(), mode | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st;
  // Only regular files of less than 2 GiB can be streams.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX) {
    ::close(fd);
    return nullptr;
  }
  return new kivFileStreamObject(fd, flags, static_cast<KIVINT>(st.st_size));
}

KIVINT kivFileStreamObject::deviceRead(void* destination, KIVINT n) {
  // seek only moved position_, so the descriptor is moved here before reading; a failed lseek
  // reads nothing.
  if (devicePosition_ != position_) {
    if (::lseek(fd_, position_, SEEK_SET) < 0) return 0;
    devicePosition_ = position_;
  }
  ++deviceReads_;
  KIVINT total = 0;
  // Short reads accumulate and EINTR is retried until n bytes arrive, the file ends or an error
  // occurs.
  while (total < n) {
    ssize_t got = ::read(fd_, static_cast<unsigned char*>(destination) + total, n - total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<KIVINT>(got);
  }
  devicePosition_ += total;
  return total;
}

KIVINT kivFileStreamObject::deviceWrite(const void* source, KIVINT n) {
  KIVINT total = 0;
  while (total < n) {
    ssize_t put = ::write(fd_, static_cast<const unsigned char*>(source) + total, n - total);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    total += static_cast<KIVINT>(put);
  }
  devicePosition_ += total;
  return total;
}

bool kivFileStreamObject::flushBuffer() {
  if (!bufferHoldsWrite_) return true;
  bufferHoldsWrite_ = false;
  KIVINT n = bufferEnd_ - bufferStart_;
  // Buffered bytes belong at bufferStart_, which may differ from where earlier reads left the
  // descriptor.
  if (devicePosition_ != bufferStart_) {
    if (::lseek(fd_, bufferStart_, SEEK_SET) < 0) return false;
    devicePosition_ = bufferStart_;
  }
  bool ok = deviceWrite(transfer_, n) == n;
  // The buffer is emptied whether or not the device took every byte.
  bufferStart_ = bufferEnd_ = 0;
  return ok;
}

bool kivFileStreamObject::flush() {
  bool ok = flushBuffer();
  return ok && ::fsync(fd_) == 0;
}

bool kivFileStreamObject::seek(KIVINT position) {
  if (fd_ < 0 || position < 0) return false;
  // The device moves at the next read or write.
  position_ = position;
  return true;
}

bool kivFileStreamObject::fillBuffer() {
  if (!flushBuffer()) return false;
  // The buffer is filled from the logical position, after any pending write has gone out.
  bufferStart_ = position_;
  KIVINT got = deviceRead(transfer_, kTransferSize);
  bufferEnd_ = bufferStart_ + got;
  bufferHoldsRead_ = got > 0;
  return got > 0;
}

int kivFileStreamObject::readByte() {
  // Only binary streams take this fast path; text streams go through read so carriage returns are
  // dropped.
  if ((flags_ & KIV_STREAM_TEXT) == 0 && bufferHoldsRead_ && position_ >= bufferStart_ &&
      position_ < bufferEnd_) {
    return transfer_[position_++ - bufferStart_];
  }
  return kivStreamObject::readByte();
}

KIVINT kivFileStreamObject::read(void* destination, KIVINT n) {
  if (fd_ < 0 || n <= 0) return 0;
  if (flags_ & KIV_STREAM_TEXT) return readText(static_cast<unsigned char*>(destination), n);
  auto* out = static_cast<unsigned char*>(destination);
  KIVINT done = 0;
  // Pending written bytes go out first so the read sees them and the buffer can be refilled.
  if (bufferHoldsWrite_ && !flushBuffer()) return 0;
  while (done < n) {
    if (bufferHoldsRead_ && position_ >= bufferStart_ && position_ < bufferEnd_) {
      KIVINT take = std::min(n - done, bufferEnd_ - position_);
      std::memcpy(out + done, transfer_ + (position_ - bufferStart_), take);
      done += take;
      position_ += take;
      continue;
    }
    // After what the buffer held is copied, a remainder of more than twice the transfer size is
    // read straight into the destination, and the read ends with whatever the device gave.
    if (n - done > 2 * kTransferSize) {
      // A large read goes straight to the device.
      KIVINT got = deviceRead(out + done, n - done);
      done += got;
      position_ += got;
      break;
    }
    // fillBuffer fails at the end of the file or on an error, so the read comes back short.
    if (!fillBuffer()) break;
  }
  return done;
}

KIVINT kivFileStreamObject::readText(unsigned char* destination, KIVINT n) {
  // Raw bytes come through the transfer buffer; carriage returns are dropped on the way.
  flags_ &= ~KIV_STREAM_TEXT;
  KIVINT done = 0;
  while (done < n) {
    KIVINT want = std::min(n - done, 2 * kTransferSize);
    KIVINT got = read(translation_.get(), want);
    if (got <= 0) break;
    for (KIVINT i = 0; i < got; ++i) {
      if (translation_[i] != '\r') destination[done++] = translation_[i];
    }
  }
  flags_ |= KIV_STREAM_TEXT;
  return done;
}

KIVINT kivFileStreamObject::write(const void* source, KIVINT n) {
  if (fd_ < 0 || n <= 0 || !isWritable()) return 0;
  if (flags_ & KIV_STREAM_TEXT) return writeText(static_cast<const unsigned char*>(source), n);
  // Positions are 32-bit: a file cannot grow past 2 GB, and writing on would wrap them and leave
  // a file whose offsets point at the wrong bytes. Nothing is written, so the writer fails.
  if (n > std::numeric_limits<KIVINT>::max() - position_) {
    kivError("Cannot write a file past 2 GB (2147483647 bytes)");
    return 0;
  }
  const auto* in = static_cast<const unsigned char*>(source);
  // The read-ahead is only a copy of the file, so it can be dropped before the buffer takes
  // written bytes.
  if (bufferHoldsRead_) {
    bufferHoldsRead_ = false;
    bufferStart_ = bufferEnd_ = 0;
  }
  KIVINT done = 0;
  while (done < n) {
    // The buffer is extended only when it holds writes that end exactly at the position and has
    // room; after a seek the old run is flushed and a new one starts at position_.
    bool continues = bufferHoldsWrite_ && position_ == bufferEnd_ && bufferEnd_ - bufferStart_ < kTransferSize;
    if (!continues) {
      if (!flushBuffer()) break;
      bufferStart_ = bufferEnd_ = position_;
      bufferHoldsWrite_ = true;
    }
    KIVINT take = std::min(n - done, kTransferSize - (bufferEnd_ - bufferStart_));
    std::memcpy(transfer_ + (bufferEnd_ - bufferStart_), in + done, take);
    bufferEnd_ += take;
    position_ += take;
    done += take;
    // Writing past the end grows the size to the furthest byte written.
    size_ = std::max(size_, position_);
    // A full buffer goes to the device at once.
    if (bufferEnd_ - bufferStart_ == kTransferSize && !flushBuffer()) break;
  }
  return done;
}

KIVINT kivFileStreamObject::writeText(const unsigned char* source, KIVINT n) {
  // Each line feed is written as carriage return and line feed; the count is of source bytes.
  flags_ &= ~KIV_STREAM_TEXT;
  KIVINT done = 0;
  while (done < n) {
    KIVINT out = 0;
    KIVINT start = done;
    // Stopping one byte short of the scratch size leaves room for both bytes of a line feed.
    while (done < n && out < 2 * kTransferSize - 1) {
      if (source[done] == '\n') translation_[out++] = '\r';
      translation_[out++] = source[done++];
    }
    // On a failed chunk the count falls back to the source bytes of earlier, fully written chunks.
    if (write(translation_.get(), out) != out) {
      done = start;
      break;
    }
  }
  flags_ |= KIV_STREAM_TEXT;
  return done;
}

// --- memory streams -------------------------------------------------------------------------

kivMemoryStreamObject::kivMemoryStreamObject(void* bytes, KIVINT size)
    : data_(static_cast<unsigned char*>(bytes)), size_(std::max<KIVINT>(size, 0)) {}

kivMemoryStreamObject::kivMemoryStreamObject(KIVINT n) {
  // The owned buffer is at least 512 zero bytes and size_ is its whole capacity, so reads can
  // return those zeros.
  size_ = std::max<KIVINT>(n, 512);
  owned_.reset(new unsigned char[size_]());
  data_ = owned_.get();
}

bool kivMemoryStreamObject::seek(KIVINT position) {
  // Seeking to exactly the size is allowed; it is where appending starts.
  if (position < 0 || position > size_) return false;
  position_ = position;
  return true;
}

int kivMemoryStreamObject::readByte() { return position_ < size_ ? data_[position_++] : -1; }

KIVINT kivMemoryStreamObject::read(void* destination, KIVINT n) {
  // A negative count reads nothing; a count past the end is cut to what remains.
  KIVINT take = std::clamp<KIVINT>(n, 0, size_ - position_);
  if (take) std::memcpy(destination, data_ + position_, take);
  position_ += take;
  return take;
}

KIVINT kivMemoryStreamObject::write(const void* source, KIVINT n) {
  if (n <= 0) return 0;
  if (n > size_ - position_) {
    if (!owned_) return 0;  // made over given bytes: it cannot grow
    // Growth doubles the size, or if that is short, takes exactly what is needed plus 512: size
    // 512, position 500 and 2000 bytes give 3012.
    long long want = static_cast<long long>(size_) * 2;
    if (want < static_cast<long long>(position_) + n) want = static_cast<long long>(position_) + n + 512;
    if (want > INT_MAX) return 0;
    std::unique_ptr<unsigned char[]> grown(new (std::nothrow) unsigned char[want]());
    if (!grown) return 0;
    std::memcpy(grown.get(), data_, size_);
    owned_ = std::move(grown);
    data_ = owned_.get();
    // size_ becomes the new capacity, zero-filled past the written bytes.
    size_ = static_cast<KIVINT>(want);
  }
  std::memcpy(data_ + position_, source, n);
  position_ += n;
  return n;
}

// --- stream operations ----------------------------------------------------------------------

Value kivFileStream(std::string_view name, int flags, bool quiet) {
  // open answers null on failure; quiet suppresses the error report but still gives nil.
  kivFileStreamObject* stream = kivFileStreamObject::open(std::string(name), flags);
  if (!stream) {
    if (!quiet) kivError("kivFileStream: Cannot open " + std::string(name));
    return kivNil;
  }
  return Value::wrap(KIV_STREAM_TYPE, stream);
}

Value kivFileStream(const Value& name, int flags, bool quiet) {
  return kivFileStream(stringView(name), flags, quiet);
}

Value makeMemoryStream(void* bytes, KIVINT n) {
  // Without given bytes the stream owns its own buffer of at least n bytes.
  if (!bytes) return makeMemoryStream(n);
  return Value::wrap(KIV_STREAM_TYPE, new kivMemoryStreamObject(bytes, n));
}

Value makeMemoryStream(KIVINT n) { return Value::wrap(KIV_STREAM_TYPE, new kivMemoryStreamObject(n)); }

bool readIntoBuffer(const Value& stream, const Value& buffer) {
  if (stream.type() != KIV_STREAM_TYPE || buffer.type() != KIV_BUFFER_TYPE) return false;
  auto* b = buffer.as<kivBufferObject>();
  // Reads up to the buffer's capacity and sets its length to what arrived; false when nothing did.
  KIVINT got = stream.as<kivStreamObject>()->read(b->bytes(), b->capacity());
  b->setLength(got);
  return got > 0;
}

bool kivWrite(const Value& stream, const Value& data) {
  if (stream.type() != KIV_STREAM_TYPE) {
    kivTypeError("kivWrite(stream,bufOrString)", 1);
    return false;
  }
  auto* s = stream.as<kivStreamObject>();
  if (data.type() == KIV_STRING_TYPE) {
    std::string_view text = stringView(data);
    // True when at least one byte was written, so an empty string or buffer gives false.
    return s->write(text.data(), static_cast<KIVINT>(text.size())) > 0;
  }
  if (data.type() == KIV_BUFFER_TYPE) {
    auto* b = data.as<kivBufferObject>();
    return s->write(b->bytes(), b->length()) > 0;
  }
  kivTypeError("kivWrite(stream,bufOrString)", 2);
  return false;
}

Value readWholeFile(std::string_view name, bool text) {
  // The size is the file's raw byte count, so in text mode the buffer can come back shorter once
  // carriage returns are dropped; an empty file gives nil.
  Value stream = kivFileStream(name, text ? KIV_STREAM_READ | KIV_STREAM_TEXT : KIV_STREAM_READ, false);
  if (stream.isNil()) return kivNil;
  KIVINT size = stream.as<kivStreamObject>()->size();
  if (size <= 0) return kivNil;
  Value buffer = kivBuffer(size);
  if (buffer.isNil() || !readIntoBuffer(stream, buffer)) return kivNil;
  return buffer;
}
