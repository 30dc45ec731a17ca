/*
 * Builds a slot's message from a WAV file in stages, each of which can end the import with no
 * result. ImportWav first checks the container's opening bytes, then wraps the file in a
 * VoiceRiffView, a read-only virtual file pieced together from the chunks that matter. libsndfile
 * reads that view through the callbacks below, and its report decides the format and length
 * checks. The raw samples and a gain taken from their largest byte then go to EncodeVoice. The
 * view reads the sound data from the file on demand, so the file must stay open until the import
 * ends.
 */
#include "audio/wav_import.h"

#include <sndfile.h>

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <memory>
#include <iterator>
#include <utility>
#include <vector>

#include "core/prompts.h"
#include "texts/texts.h"

namespace {

constexpr int kContainerBytes = 12;

// The file as libsndfile is given it: the RIFF header, the first "fmt " chunk and every "data"
// chunk joined into one, each size held to the bytes the file holds. The import has no use for
// the other chunks, and they are left out: libsndfile's walk of a lying "LIST" can run for
// minutes on a file of a few bytes.
class VoiceRiffView {
 public:
  explicit VoiceRiffView(QIODevice& file) : file_(file) { walkChunks(); }

  qint64 size() const { return size_; }
  qint64 pos() const { return pos_; }
  void seek(qint64 to) { pos_ = std::clamp<qint64>(to, 0, size_); }
  // Copies across piece boundaries until the count or the end of the view is reached. A failed
  // seek or a short file read stops it, and the bytes copied from earlier pieces are still
  // returned with pos_ just behind them.
  qint64 read(char* buffer, qint64 count) {
    qint64 done = 0;
    while (done < count && pos_ < size_) {
      // Finds the last piece that starts at or before pos_. With a 16-byte format body the pieces
      // start at 0, 12, 20, 36 and 44, so position 40 gives the piece at 36 and 4 bytes within it.
      const auto piece = std::prev(std::upper_bound(pieces_.begin(), pieces_.end(), pos_,
                                                    [](qint64 at, const Piece& p) { return at < p.viewFrom; }));
      const qint64 within = pos_ - piece->viewFrom;
      const qint64 take = std::min(count - done, piece->length - within);
      if (piece->fileFrom < 0) {
        std::copy_n(piece->bytes.constData() + within, take, buffer + done);
      } else if (!file_.seek(piece->fileFrom + within) || file_.read(buffer + done, take) != take) {
        break;
      }
      done += take;
      pos_ += take;
    }
    return done;
  }

 private:
  static constexpr qint64 kChunkHeaderBytes = 8;

  // Bytes of the view: literal ones, or a range of the file.
  struct Piece {
    // Pieces lie back to back in rising viewFrom order, which the binary search in read() relies
    // on.
    qint64 viewFrom;
    qint64 length;
    qint64 fileFrom;  // -1: `bytes`
    QByteArray bytes;
  };

  void walkChunks() {
    const qint64 length = file_.size();
    std::vector<std::pair<qint64, qint64>> format, data;  // file offset and size of each body
    // Each round moves on by at least the 8 header bytes, so the walk ends even when chunks claim
    // a size of zero.
    for (qint64 chunk = kContainerBytes; chunk + kChunkHeaderBytes <= length;) {
      char header[kChunkHeaderBytes];
      if (!file_.seek(chunk) || file_.read(header, kChunkHeaderBytes) != kChunkHeaderBytes) break;
      const qint64 body = chunk + kChunkHeaderBytes;
      // A data chunk that claims 1000 bytes with 300 left in the file counts as 300. The loop
      // condition keeps body within the file, so the result is not negative.
      const qint64 held = std::min<qint64>(qFromLittleEndian<quint32>(header + 4), length - body);
      const QByteArray id(header, 4);
      if (id == "fmt " && format.empty()) format.emplace_back(body, held);
      if (id == "data") data.emplace_back(body, held);
      // RIFF chunks start at even offsets: a 7-byte body is followed by one pad byte, which the
      // stated size leaves out.
      chunk = body + held + (held & 1);
    }
    file_.seek(0);
    addBytes(QByteArray("RIFF\0\0\0\0WAVE", kContainerBytes));
    addChunk("fmt ", format);
    addChunk("data", data);
    // The RIFF size counts what follows its own 8 header bytes and is known only once the chunks
    // are added. A 16-byte format and 100 data bytes make a view of 12 + 24 + 108 = 144, so 136 is
    // written.
    qToLittleEndian<quint32>(quint32(std::min<qint64>(size_ - kChunkHeaderBytes, UINT32_MAX)),
                             pieces_.front().bytes.data() + 4);
  }
  // A chunk of the bodies given, joined in order; none when there are none.
  void addChunk(const char* id, const std::vector<std::pair<qint64, qint64>>& bodies) {
    if (bodies.empty()) return;
    qint64 total = 0;
    for (const auto& [from, bodyLength] : bodies) total += bodyLength;
    QByteArray header(id, 4);
    header.resize(kChunkHeaderBytes);
    qToLittleEndian<quint32>(quint32(std::min<qint64>(total, UINT32_MAX)), header.data() + 4);
    addBytes(header);
    for (const auto& [from, bodyLength] : bodies)
      if (bodyLength > 0) addPiece({size_, bodyLength, from, {}});
    // Pad bytes between the file's own chunks are not carried over. Bodies of 3 and 4 bytes join
    // to 7, and one new pad byte keeps the view even.
    if (total & 1) addBytes(QByteArray(1, '\0'));
  }
  void addBytes(const QByteArray& bytes) { addPiece({size_, bytes.size(), -1, bytes}); }
  void addPiece(Piece piece) {
    size_ += piece.length;
    pieces_.push_back(std::move(piece));
  }

  QIODevice& file_;
  std::vector<Piece> pieces_;
  qint64 size_ = 0;
  qint64 pos_ = 0;
};

VoiceRiffView& viewOf(void* user) { return *static_cast<VoiceRiffView*>(user); }
sf_count_t viewLength(void* user) { return viewOf(user).size(); }
// The view clamps the target to its own range, so the position returned can differ from the one
// asked for.
sf_count_t viewSeek(sf_count_t offset, int whence, void* user) {
  VoiceRiffView& view = viewOf(user);
  const qint64 base = whence == SEEK_CUR ? view.pos() : whence == SEEK_END ? view.size() : 0;
  view.seek(base + offset);
  return view.pos();
}
sf_count_t viewRead(void* buffer, sf_count_t count, void* user) {
  return viewOf(user).read(static_cast<char*>(buffer), count);
}
sf_count_t viewWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t viewTell(void* user) { return viewOf(user).pos(); }

using SoundFile = std::unique_ptr<SNDFILE, decltype(&sf_close)>;

void refuseAsCorrupted() {
  prompts().showMessage(Texts::WrongCorruptedFile(), Texts::information_str(), Prompts::Icon::Information);
}
void refuseFormat() {
  prompts().showMessage(Texts::WrongAudioFormat(), Texts::translate(QStringLiteral("Info")),
                        Prompts::Icon::Information);
}

// Expects the file at its start and leaves it there again. A file shorter than 12 bytes fails the
// size test.
bool isRiffWave(QIODevice& file) {
  const QByteArray start = file.read(kContainerBytes);
  file.seek(0);
  return start.size() == kContainerBytes && start.startsWith("RIFF") && start.mid(8, 4) == "WAVE";
}

bool isVoiceFormat(const SF_INFO& info) {
  return (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8 && info.samplerate == kVoiceSampleRate &&
         info.channels == 1;
}

uint8_t largestByte(const std::vector<uint8_t>& samples) {
  return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

}  // namespace

int64_t storableSamples(VoiceSlotKind kind) {
  const VoiceSlotLimits limits = LimitsOf(kind);
  return int64_t(limits.headerFramesMax) * kSpeexFrameSamples;
}

// Rounds up in whole seconds: at 8000 samples a second a surplus of 1 or of 8000 samples gives 1,
// and 8001 gives 2.
int64_t secondsCutOff(int64_t samples, VoiceSlotKind kind) {
  const int64_t surplus = samples - storableSamples(kind);
  return surplus <= 0 ? 0 : (surplus + kVoiceSampleRate - 1) / kVoiceSampleRate;
}

std::optional<VoiceImage> ImportWav(QIODevice& file, VoiceSlotKind kind) {
  if (!isRiffWave(file)) {
    refuseAsCorrupted();
    return std::nullopt;
  }
  SF_VIRTUAL_IO io{viewLength, viewSeek, viewRead, viewWrite, viewTell};
  SF_INFO info{};
  VoiceRiffView view(file);
  // Declared after the view, so it is closed while the view its callbacks use still exists.
  SoundFile sound(sf_open_virtual(&io, SFM_READ, &info, &view), &sf_close);
  if (!sound || (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV ||
      (info.format & SF_FORMAT_ENDMASK) == SF_ENDIAN_BIG) {
    refuseAsCorrupted();
    return std::nullopt;
  }
  if (!isVoiceFormat(info)) {
    refuseFormat();
    return std::nullopt;
  }
  if (info.frames <= 0) return std::nullopt;
  if (const int64_t cut = secondsCutOff(info.frames, kind); cut > 0) {
    QString question = Texts::errorWavFile_str();
    question.replace(QStringLiteral("XX"), QString::number(cut));
    if (!prompts().confirm(question, Texts::information_str())) return std::nullopt;
  }
  // The encoder stops at the slot's frames; one frame more is all it ever looks at.
  const int64_t wanted = std::min<int64_t>(info.frames, storableSamples(kind) + kSpeexFrameSamples);
  std::vector<uint8_t> samples(static_cast<std::size_t>(wanted));
  // One byte is one sample in this format, so the byte count returned is the sample count. A short
  // read shrinks the buffer, and an error value becomes an empty one.
  samples.resize(static_cast<std::size_t>(std::max<sf_count_t>(0, sf_read_raw(sound.get(), samples.data(), wanted))));
  const uint8_t largest = largestByte(samples);
  // The gain is the largest whole factor that keeps the top byte within 16 bits. Silence in
  // unsigned samples is 128 and gives 255; a peak of 255 gives 128. The test for zero avoids a
  // division by zero.
  const int gain = largest == 0 ? 1 : 32767 / largest;
  VoiceImage voice;
  if (!EncodeVoice(samples, gain, kind, voice) || voice.frames() == 0) return std::nullopt;
  return voice;
}

std::optional<VoiceImage> ImportWavFile(const QString& path, VoiceSlotKind kind) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ImportWav(file, kind);
}
