// Streams: a buffered interface over files and memory blocks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "framework/object/Value.h"

class kivStreamObject : public kivObject {
 public:
  virtual bool isWritable() const = 0;
  virtual bool isOpen() const = 0;
  virtual bool atEnd() { return position() >= size(); }
  virtual KIVINT size() = 0;
  virtual KIVINT position() = 0;
  virtual bool seek(KIVINT position) = 0;
  // The next byte, or -1 at the end.
  virtual int readByte();
  // Reads up to n bytes; the number read.
  virtual KIVINT read(void* destination, KIVINT n) = 0;
  virtual bool writeByte(unsigned char b);
  // Writes n bytes; the number written.
  virtual KIVINT write(const void* source, KIVINT n) = 0;
};

// Flags of a file stream.
enum : int {
  KIV_STREAM_READ = 1,
  KIV_STREAM_WRITE = 2,
  KIV_STREAM_TEXT = 4,
  KIV_STREAM_CREATE = 8,
};

class kivFileStreamObject final : public kivStreamObject {
 public:
  static constexpr KIVINT kTransferSize = 2048;

  ~kivFileStreamObject() override;

  // Opens `path` with the flags above; nullptr when it cannot be opened.
  static kivFileStreamObject* open(const std::string& path, int flags);

  bool isWritable() const override { return (flags_ & KIV_STREAM_WRITE) != 0; }
  bool isOpen() const override { return fd_ >= 0; }
  KIVINT size() override { return size_; }
  KIVINT position() override { return position_; }
  bool seek(KIVINT position) override;
  int readByte() override;
  KIVINT read(void* destination, KIVINT n) override;
  KIVINT write(const void* source, KIVINT n) override;
  bool flush();
  // Device reads and writes bypassing the transfer buffer, counted for tests and benchmarks.
  long deviceReads() const { return deviceReads_; }

 private:
  kivFileStreamObject(int fd, int flags, KIVINT size);
  bool applyPendingSeek();
  bool fillBuffer();
  bool flushBuffer();
  KIVINT deviceRead(void* destination, KIVINT n);
  KIVINT deviceWrite(const void* source, KIVINT n);
  KIVINT readText(unsigned char* destination, KIVINT n);
  KIVINT writeText(const unsigned char* source, KIVINT n);

  int fd_ = -1;
  int flags_ = 0;
  KIVINT size_ = 0;
  KIVINT devicePosition_ = 0;   // where the file descriptor is
  KIVINT position_ = 0;         // the logical position
  KIVINT bufferStart_ = 0;      // file offset of transfer_[0]
  KIVINT bufferEnd_ = 0;        // file offset after the last valid byte (reading) or written byte
  bool bufferHoldsRead_ = false;
  bool bufferHoldsWrite_ = false;
  bool seekPending_ = false;
  unsigned char transfer_[kTransferSize];
  std::unique_ptr<unsigned char[]> translation_;  // text mode: twice the transfer size
  long deviceReads_ = 0;
};

class kivMemoryStreamObject final : public kivStreamObject {
 public:
  // Over given bytes: reads and writes within them and cannot grow.
  kivMemoryStreamObject(void* bytes, KIVINT size);
  // Over a block of its own of max(n, 512) bytes that grows on writes past its end.
  explicit kivMemoryStreamObject(KIVINT n);

  bool isWritable() const override { return true; }
  bool isOpen() const override { return true; }
  KIVINT size() override { return size_; }
  KIVINT position() override { return position_; }
  bool seek(KIVINT position) override;
  int readByte() override;
  KIVINT read(void* destination, KIVINT n) override;
  KIVINT write(const void* source, KIVINT n) override;
  const unsigned char* bytes() const { return data_; }

 private:
  unsigned char* data_ = nullptr;
  std::unique_ptr<unsigned char[]> owned_;
  KIVINT size_ = 0;
  KIVINT position_ = 0;
};

// Opens a file stream; reports "kivFileStreamObject: Cannot open " + name unless quiet, and gives nil.
Value kivFileStream(const Value& name, int flags, bool quiet);
Value kivFileStream(std::string_view name, int flags, bool quiet);
Value makeMemoryStream(void* bytes, KIVINT n);
Value makeMemoryStream(KIVINT n);
// Reads up to the buffer's capacity; sets its length to the number read. True when above 0.
bool readIntoBuffer(const Value& stream, const Value& buffer);
// Writes the bytes of a string or a buffer; true when more than 0 bytes were written.
bool kivWrite(const Value& stream, const Value& data);
// The whole file in a buffer, or nil (after the open failure is reported) when it cannot be read.
Value readWholeFile(std::string_view name, bool text);
