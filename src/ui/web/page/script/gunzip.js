// The module as the page carries it: base64 text of gzip (RFC 1952 around RFC 1951), unpacked
// by the page's own gunzip, quicker to the first figure than a DecompressionStream, and in every
// browser. The result is checked against the stored length and CRC-32.

export function base64Bytes(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text.replace(/\s+/g, ''));
  const binary = atob(text.replace(/\s+/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// The bits of data[pos..end), least significant first, and the bytes of stored blocks.
function bitReader(data, pos, end) {
  let bitBuffer = 0;
  let bitCount = 0;
  return {
    bits(n) {
      while (bitCount < n) {
        if (pos >= end) throw new Error('gzip data cut short');
        bitBuffer |= data[pos++] << bitCount;
        bitCount += 8;
      }
      const v = bitBuffer & ((1 << n) - 1);
      bitBuffer >>>= n;
      bitCount -= n;
      return v;
    },
    // A stored block: the rest of the current byte dropped, its length, the bytes as they are.
    stored() {
      bitBuffer = 0;
      bitCount = 0;
      const length = data[pos] | (data[pos + 1] << 8);
      pos += 4;
      const bytes = data.subarray(pos, pos + length);
      pos += length;
      return bytes;
    },
  };
}

// Canonical Huffman codes as counts per length and symbols in code order.
function huffman(lengths) {
  const counts = new Uint16Array(16);
  const offsets = new Uint16Array(16);
  const symbols = new Uint16Array(lengths.length);
  for (const l of lengths) counts[l]++;
  counts[0] = 0;
  for (let i = 1; i < 16; ++i) offsets[i] = offsets[i - 1] + counts[i - 1];
  for (let s = 0; s < lengths.length; ++s) if (lengths[s]) symbols[offsets[lengths[s]]++] = s;
  return { counts, symbols };
}

function decodeSymbol(reader, t) {
  let code = 0;
  let first = 0;
  let index = 0;
  for (let len = 1; len < 16; ++len) {
    code |= reader.bits(1);
    const count = t.counts[len];
    if (code - count < first) return t.symbols[index + (code - first)];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  throw new Error('bad Huffman code');
}

const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59,
                     67, 83, 99, 115, 131, 163, 195, 227, 258];
const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4,
                      5, 5, 5, 5, 0];
const DISTANCE_BASE = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385,
                       513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
const DISTANCE_EXTRA = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10,
                        10, 11, 11, 12, 12, 13, 13];
const ORDER = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

// The codes of a block of type 1.
function fixedCodes() {
  const lengths = new Uint8Array(288 + 30);
  lengths.fill(8, 0, 144);
  lengths.fill(9, 144, 256);
  lengths.fill(7, 256, 280);
  lengths.fill(8, 280, 288);
  lengths.fill(5, 288);
  return { literals: huffman(lengths.subarray(0, 288)), distances: huffman(lengths.subarray(288)) };
}

// The codes of a block of type 2, read from its head.
function dynamicCodes(reader) {
  const nlit = reader.bits(5) + 257;
  const ndist = reader.bits(5) + 1;
  const ncode = reader.bits(4) + 4;
  const codeLengths = new Uint8Array(19);
  for (let i = 0; i < ncode; ++i) codeLengths[ORDER[i]] = reader.bits(3);
  const lengthCodes = huffman(codeLengths);
  const lengths = new Uint8Array(nlit + ndist);
  for (let i = 0; i < nlit + ndist;) {
    const symbol = decodeSymbol(reader, lengthCodes);
    if (symbol < 16) {
      lengths[i++] = symbol;
      continue;
    }
    let repeat = 0;
    let value = 0;
    if (symbol === 16) {
      if (i === 0) throw new Error('bad gzip data');
      value = lengths[i - 1];
      repeat = 3 + reader.bits(2);
    } else if (symbol === 17) {
      repeat = 3 + reader.bits(3);
    } else {
      repeat = 11 + reader.bits(7);
    }
    if (i + repeat > lengths.length) throw new Error('bad gzip data');
    lengths.fill(value, i, i + repeat);
    i += repeat;
  }
  return { literals: huffman(lengths.subarray(0, nlit)), distances: huffman(lengths.subarray(nlit)) };
}

// One compressed block, literals and back references, into out from o; returns the new end.
function inflateBlock(reader, { literals, distances }, out, o) {
  for (;;) {
    const symbol = decodeSymbol(reader, literals);
    if (symbol < 256) {
      out[o++] = symbol;
    } else if (symbol === 256) {
      return o;
    } else {
      const s = symbol - 257;
      const length = LENGTH_BASE[s] + reader.bits(LENGTH_EXTRA[s]);
      const d = decodeSymbol(reader, distances);
      const distance = DISTANCE_BASE[d] + reader.bits(DISTANCE_EXTRA[d]);
      if (distance > o || o + length > out.length) throw new Error('bad gzip data');
      for (let k = 0; k < length; ++k, ++o) out[o] = out[o - distance];
    }
  }
}

// The deflate blocks into out; returns the number of bytes written.
function inflate(reader, out) {
  let o = 0;
  let last = 0;
  do {
    last = reader.bits(1);
    const type = reader.bits(2);
    if (type === 0) {
      const bytes = reader.stored();
      out.set(bytes, o);
      o += bytes.length;
      continue;
    }
    if (type !== 1 && type !== 2) throw new Error('bad gzip block');
    o = inflateBlock(reader, type === 1 ? fixedCodes() : dynamicCodes(reader), out, o);
  } while (!last);
  return o;
}

export function gunzip(data) {
  if (data[0] !== 0x1f || data[1] !== 0x8b || data[2] !== 8) throw new Error('not gzip');
  const flags = data[3];
  let pos = 10;
  if (flags & 4) pos += 2 + (data[pos] | (data[pos + 1] << 8));
  if (flags & 8) while (data[pos++] !== 0);
  if (flags & 16) while (data[pos++] !== 0);
  if (flags & 2) pos += 2;
  const tail = data.length - 8;
  const word = (at) => (data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (data[at + 3] << 24)) >>> 0;
  const out = new Uint8Array(word(tail + 4));
  const length = inflate(bitReader(data, pos, tail), out);
  if (length !== out.length || crc32(out) !== word(tail)) throw new Error('gzip check failed');
  return out;
}
