#include "pdf/Deflate.h"

#include <zlib.h>

#include <stdexcept>

namespace talvern {

struct Deflater::State {
  z_stream stream{};
};

Deflater::Deflater() : state_(std::make_unique<State>()) {
  if (deflateInit(&state_->stream, Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib deflate could not be initialised");
}

Deflater::~Deflater() { deflateEnd(&state_->stream); }

void Deflater::Compress(std::string_view in, std::string& out) {
  z_stream& z = state_->stream;
  deflateReset(&z);
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("zlib deflate failed");
  out.resize(out.size() - z.avail_out);
}

}  // namespace talvern
