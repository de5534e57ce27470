/*
 * Feeds a reader from a string while checking its get and unget calls, and collects stdio output
 * in memory. Violations go to the misuse callback, and a rejected unget leaves the position alone.
 */
#include "oracle/text_io.h"

#include <cstdlib>
#include <utility>

namespace oracle {

namespace {
// More reads at the end of input than any reader needs: it is reading on forever.
constexpr int kEndlessReads = 64;
}  // namespace

MemorySource::MemorySource(std::string text, Report misuse)
    : text_(std::move(text)), misuse_(std::move(misuse)) {}

int MemorySource::get() {
  may_unget_ = true;
  if (pos_ < text_.size()) return static_cast<unsigned char>(text_[pos_++]);
  // The test for equality reports a run of reads once; take_reads_at_end starts a new count.
  if (++reads_at_end_ - taken_ == kEndlessReads) {
    misuse_("the reader keeps reading at the end of input");
  }
  return EOF;
}

void MemorySource::unget(int c) {
  if (!may_unget_) {
    misuse_("two ungets without a read between them");
    return;
  }
  may_unget_ = false;
  if (c == EOF) {
    if (pos_ != text_.size()) misuse_("unget of EOF before the end of input");
    return;
  }
  if (pos_ == 0 || static_cast<unsigned char>(text_[pos_ - 1]) != c) {
    misuse_("unget of a byte that was not the last one read");
    return;
  }
  --pos_;
}

int MemorySource::take_reads_at_end() {
  const int n = reads_at_end_ - taken_;
  taken_ = reads_at_end_;
  return n;
}

CapturedStream::CapturedStream() : fp_(open_memstream(&buf_, &len_)) {}

CapturedStream::~CapturedStream() {
  // Closing can still write to the buffer, so it is freed afterwards.
  std::fclose(fp_);
  std::free(buf_);
}

std::string CapturedStream::take() {
  // buf_ and len_ are current only after a flush.
  std::fflush(fp_);
  std::string s(buf_ + taken_, len_ - taken_);
  taken_ = len_;
  return s;
}

}  // namespace oracle
