// A plain, slow LZH codec written step by step from the algorithm description (byte loops,
// 16-bit bit buffers, linear scans), used only to check that the fast codec writes and reads
// exactly the same bits. It shares no code with src/compress.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestrel::test {

// encode and decode share the window text_, the match trees, the Huffman arrays and the bit
// buffers, and each call resets what it uses, so calls must run one at a time.
class ReferenceLzh {
 public:
  std::vector<uint8_t> encode(const std::vector<uint8_t>& input) {
    in_ = &input;
    next_ = 0;
    out_.clear();
    putbuf_ = 0;
    putlen_ = 0;
    start_huff();
    for (int i = N + 1; i <= N + 256; ++i) rson_[i] = NIL;
    for (int i = 0; i < N; ++i) dad_[i] = NIL;
    // The window starts as spaces, as decode's does, so a match reaching before the first input
    // byte gives the same spaces on both sides.
    for (int i = 0; i < N - F; ++i) text_[i] = ' ';
    for (int i = N - F; i < N + F - 1; ++i) text_[i] = 0;
    int s = 0, r = N - F, len = 0, c;
    while (len < F && (c = getc()) >= 0) text_[r + len++] = static_cast<uint8_t>(c);
    // Inserts the F all-space strings just before r so the first strings can match them, then r
    // itself, whose insert leaves match_length_ and match_position_ set.
    for (int i = 1; i <= F; ++i) insert(r - i);
    insert(r);
    do {
      if (match_length_ > len) match_length_ = len;
      // Matches of 2 or less go out as literals; match_length_ 1 makes the slide below advance one
      // byte.
      if (match_length_ <= 2) {
        match_length_ = 1;
        encode_char(text_[r]);
      } else {
        // Lengths 3..60 become symbols 256..313: 253 + 60 = 313 = NCHAR - 1.
        encode_char(253 + match_length_);
        encode_position(match_position_);
      }
      const int last = match_length_;
      int i = 0;
      // Each step drops the oldest string at s, stores the new byte there and inserts the string
      // now at r; bytes in the first F - 1 slots are copied past N too, so insert's text_[r + i]
      // reads across the wrap unmasked.
      for (; i < last && (c = getc()) >= 0; ++i) {
        remove(s);
        text_[s] = static_cast<uint8_t>(c);
        if (s < F - 1) text_[s + N] = static_cast<uint8_t>(c);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        insert(r);
      }
      while (i++ < last) {
        remove(s);
        s = (s + 1) & (N - 1);
        r = (r + 1) & (N - 1);
        if (--len) insert(r);
      }
    } while (len > 0);
    // putcode writes every full byte at once, so fewer than 8 bits are pending here, all in
    // putbuf_'s high byte.
    if (putlen_) out_.push_back(static_cast<uint8_t>(putbuf_ >> 8));
    return out_;
  }

  // The stream has no end marker, so count decides where to stop, even inside a match.
  std::vector<uint8_t> decode(const std::vector<uint8_t>& body, uint32_t count) {
    in_ = &body;
    next_ = 0;
    getbuf_ = 0;
    getlen_ = 0;
    start_huff();
    for (int i = 0; i < N - F; ++i) text_[i] = ' ';
    int r = N - F;
    std::vector<uint8_t> out;
    while (out.size() < count) {
      int c = decode_char();
      if (c < 256) {
        out.push_back(static_cast<uint8_t>(c));
        text_[r++] = static_cast<uint8_t>(c);
        r &= N - 1;
      } else {
        // insert stores distance minus 1, so position 0 copies from r - 1, the byte just written.
        const int i = (r - decode_position() - 1) & (N - 1);
        // Byte by byte, so a copy may overlap its own output: position 0 with length 60 repeats
        // the last byte 60 times.
        for (int k = 0; k < c - 253 && out.size() < count; ++k) {
          const uint8_t b = text_[(i + k) & (N - 1)];
          out.push_back(b);
          text_[r++] = b;
          r &= N - 1;
        }
      }
    }
    return out;
  }

 private:
  // N is a power of two so & (N - 1) wraps the ring; NIL = N marks no node; NCHAR = 256 literals +
  // 58 lengths; T = 2 × NCHAR - 1 nodes; R = T - 1 is the root.
  static constexpr int N = 4096, F = 60, NIL = N, NCHAR = 314, T = 627, R = 626;

  int getc() { return next_ < in_->size() ? (*in_)[next_++] : -1; }

  // Walks the tree of the string's first byte, comparing up to F bytes, keeping the longest match
  // and the smaller position on a tie; a full F-byte match lets r take over the equal node p.
  void insert(int r) {
    int cmp = 1, p = N + 1 + text_[r];
    rson_[r] = lson_[r] = NIL;
    match_length_ = 0;
    int i;
    for (;;) {
      if (cmp >= 0) {
        if (rson_[p] != NIL) p = rson_[p];
        else { rson_[p] = r; dad_[r] = p; return; }
      } else {
        if (lson_[p] != NIL) p = lson_[p];
        else { lson_[p] = r; dad_[r] = p; return; }
      }
      for (i = 1; i < F; ++i)
        if ((cmp = text_[r + i] - text_[p + i]) != 0) break;
      if (i > 2) {
        const int c = ((r - p) & (N - 1)) - 1;
        if (i > match_length_) {
          match_position_ = c;
          if ((match_length_ = i) >= F) break;
        } else if (i == match_length_ && c < match_position_) {
          match_position_ = c;
        }
      }
    }
    dad_[r] = dad_[p]; lson_[r] = lson_[p]; rson_[r] = rson_[p];
    dad_[lson_[p]] = r; dad_[rson_[p]] = r;
    if (rson_[dad_[p]] == p) rson_[dad_[p]] = r; else lson_[dad_[p]] = r;
    dad_[p] = NIL;
  }

  // A node with two children is replaced by the rightmost node of its left subtree; dad_[p] == NIL
  // means p is not in a tree, so nothing is done.
  void remove(int p) {
    int q;
    if (dad_[p] == NIL) return;
    if (rson_[p] == NIL) q = lson_[p];
    else if (lson_[p] == NIL) q = rson_[p];
    else {
      q = lson_[p];
      if (rson_[q] != NIL) {
        do q = rson_[q]; while (rson_[q] != NIL);
        rson_[dad_[q]] = lson_[q]; dad_[lson_[q]] = dad_[q];
        lson_[q] = lson_[p]; dad_[lson_[p]] = q;
      }
      rson_[q] = rson_[p]; dad_[rson_[p]] = q;
    }
    dad_[q] = dad_[p];
    if (rson_[dad_[p]] == p) rson_[dad_[p]] = q; else lson_[dad_[p]] = q;
    dad_[p] = NIL;
  }

  // Leaves sit at T + symbol with count 1; internal nodes NCHAR..R join the next two nodes, so
  // freq_ is ascending. freq_[T] = 0xFFFF stops update's scan and prnt_[R] = 0 ends its climb at
  // the root.
  void start_huff() {
    for (int i = 0; i < NCHAR; ++i) { freq_[i] = 1; son_[i] = i + T; prnt_[i + T] = i; }
    for (int i = 0, j = NCHAR; j <= R; i += 2, ++j) {
      freq_[j] = freq_[i] + freq_[i + 1]; son_[j] = i; prnt_[i] = prnt_[i + 1] = j;
    }
    freq_[T] = 0xFFFF;
    prnt_[R] = 0;
  }

  // Run when the root count reaches 0x8000: leaf counts are halved, rounded up, then internal
  // nodes are rebuilt and inserted so freq_ stays ascending.
  void reconst() {
    int j = 0;
    for (int i = 0; i < T; ++i)
      if (son_[i] >= T) { freq_[j] = (freq_[i] + 1) / 2; son_[j] = son_[i]; ++j; }
    for (int i = 0, j2 = NCHAR; j2 < T; i += 2, ++j2) {
      const unsigned f = freq_[i] + freq_[i + 1];
      int k = j2 - 1;
      while (f < freq_[k]) --k;
      ++k;
      for (int m = j2; m > k; --m) { freq_[m] = freq_[m - 1]; son_[m] = son_[m - 1]; }
      freq_[k] = f;
      son_[k] = i;
    }
    for (int i = 0; i < T; ++i) {
      const int k = son_[i];
      if (k >= T) prnt_[k] = i; else prnt_[k] = prnt_[k + 1] = i;
    }
  }

  // Raises each count from leaf to root; when a count passes its right neighbour's, the node swaps
  // with the last node of smaller count, keeping freq_ ascending so both coders keep identical
  // codes.
  void update(int c) {
    if (freq_[R] == 0x8000) reconst();
    c = prnt_[c + T];
    do {
      const unsigned k = ++freq_[c];
      int l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[++l]) {}
        --l;
        freq_[c] = freq_[l]; freq_[l] = k;
        const int i = son_[c];
        prnt_[i] = l; if (i < T) prnt_[i + 1] = l;
        const int j = son_[l];
        son_[l] = i;
        prnt_[j] = c; if (j < T) prnt_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
    } while ((c = prnt_[c]) != 0);
  }

  // Up to 16 bits at once, left-aligned in `code`.
  void putcode(int l, unsigned code) {
    // Pending bits sit left-aligned in putbuf_; at 16 or more, two bytes go out and code's
    // leftover bits are reloaded: putlen_ 7 plus l 16 is 23, and code << 9 keeps its last 7 bits.
    putbuf_ = (putbuf_ | (code >> putlen_)) & 0xFFFF;
    if ((putlen_ += l) >= 8) {
      out_.push_back(static_cast<uint8_t>(putbuf_ >> 8));
      if ((putlen_ -= 8) >= 8) {
        out_.push_back(static_cast<uint8_t>(putbuf_));
        putlen_ -= 8;
        putbuf_ = (code << (l - putlen_)) & 0xFFFF;
      } else {
        putbuf_ = (putbuf_ << 8) & 0xFFFF;
      }
    }
  }

  // A node's bit is its index parity, as decode_char's son_[c + bit] reads it; bits go out root
  // first in 16-bit pieces, so codes of 17 bits or more are written whole.
  void encode_char(int c) {
    std::vector<int> bits;  // leaf first
    for (int k = prnt_[c + T]; k != R; k = prnt_[k]) bits.push_back(k & 1);
    // Root first, in pieces of at most 16 bits.
    for (size_t sent = 0; sent < bits.size();) {
      const int l = static_cast<int>(std::min<size_t>(16, bits.size() - sent));
      unsigned code = 0;
      for (int b = 0; b < l; ++b) code |= static_cast<unsigned>(bits[bits.size() - 1 - sent - b]) << (15 - b);
      putcode(l, code);
      sent += l;
    }
    update(c);
  }

  // The upper 6 position bits get a 3- to 8-bit prefix code, the lower 6 go raw; groups hold 1 + 3
  // + 8 + 12 + 24 + 16 = 64 values, each continuing the last code shifted: upper 0 is 000, upper 1
  // is 0010.
  void encode_position(int c) {
    static const int kLengths[6][2] = {{1, 3}, {3, 4}, {8, 5}, {12, 6}, {24, 7}, {16, 8}};
    int value = 0;
    unsigned code = 0;
    int length = 3;
    const int upper = c >> 6;
    for (const auto& group : kLengths) {
      code <<= group[1] - length;
      length = group[1];
      for (int n = 0; n < group[0]; ++n, ++value, ++code)
        if (value == upper) goto found;
    }
  found:
    putcode(length, code << (16 - length));
    putcode(6, static_cast<unsigned>(c & 0x3F) << 10);
  }

  // Keeps at least 9 bits buffered, each new byte placed just below those held; past the end zero
  // bytes are added, so a cut stream reads as zero-padded.
  int getbit() {
    while (getlen_ <= 8) {
      const int c = getc();
      getbuf_ |= static_cast<unsigned>(c < 0 ? 0 : c) << (8 - getlen_);
      getlen_ += 8;
    }
    const int bit = (getbuf_ >> 15) & 1;
    getbuf_ = (getbuf_ << 1) & 0xFFFF;
    --getlen_;
    return bit;
  }

  int decode_char() {
    int c = son_[R];
    while (c < T) c = son_[c + getbit()];
    c -= T;
    update(c);
    return c;
  }

  int decode_position() {
    int b = 0;
    for (int k = 0; k < 8; ++k) b = (b << 1) | getbit();
    // The upper value and code length whose code begins b.
    static const int kLengths[6][2] = {{1, 3}, {3, 4}, {8, 5}, {12, 6}, {24, 7}, {16, 8}};
    int value = 0, length = 3, upper = 0, n_bits = 0;
    unsigned code = 0;
    for (const auto& group : kLengths) {
      code <<= group[1] - length;
      length = group[1];
      for (int n = 0; n < group[0]; ++n, ++value, ++code)
        if ((static_cast<unsigned>(b) >> (8 - length)) == code && n_bits == 0) {
          upper = value;
          n_bits = length;
        }
    }
    // An n-bit prefix left 8 - n raw bits in b, so n - 2 more complete the 6: upper 0 has 3 bits,
    // 5 raw bits were read, one follows.
    for (int k = 0; k < n_bits - 2; ++k) b = (b << 1) | getbit();
    return (upper << 6) | (b & 0x3F);
  }

  const std::vector<uint8_t>* in_ = nullptr;
  size_t next_ = 0;
  std::vector<uint8_t> out_;
  unsigned putbuf_ = 0, getbuf_ = 0;
  int putlen_ = 0, getlen_ = 0;
  int match_length_ = 0, match_position_ = 0;
  uint8_t text_[N + F - 1] = {};
  // Slot N = NIL absorbs writes through NIL children; rson_ also holds the 256 roots at N + 1 +
  // byte.
  int lson_[N + 1] = {}, rson_[N + 257] = {}, dad_[N + 1] = {};
  unsigned freq_[T + 1] = {};
  int son_[T] = {}, prnt_[T + NCHAR] = {};
};

}  // namespace kestrel::test
