#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>

namespace lumora::test {

// A 16-bit stereo sine tone as a WAV file, made in code so that the tests
// need no encoder. Whole periods end at a zero crossing, so two tones played
// back to back join without a click: any silence at the seam is the engine's.
inline QByteArray wavBytes(const QList<qint16> &samples, int rate = 44100, int channels = 2)
{
    QByteArray data;
    auto put32 = [&](quint32 v) { v = qToLittleEndian(v); data.append(reinterpret_cast<const char *>(&v), 4); };
    auto put16 = [&](quint16 v) { v = qToLittleEndian(v); data.append(reinterpret_cast<const char *>(&v), 2); };
    const quint32 bytes = quint32(samples.size() * 2);
    data.append("RIFF");
    put32(36 + bytes);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(quint16(channels));
    put32(quint32(rate));
    put32(quint32(rate * channels * 2));
    put16(quint16(channels * 2));
    put16(16);
    data.append("data");
    put32(bytes);
    for (qint16 s : samples)
        put16(quint16(s));
    return data;
}

inline QList<qint16> toneSamples(double frequency, double seconds, double amplitude = 0.5, int rate = 44100)
{
    const int frames = int(seconds * rate);
    QList<qint16> out;
    out.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(std::sin(2 * M_PI * frequency * i / rate) * amplitude * 32767));
        out << v << v;
    }
    return out;
}

inline bool writeTone(const QString &path, double frequency, double seconds, double amplitude = 0.5)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(wavBytes(toneSamples(frequency, seconds, amplitude)));
    return true;
}

// The left-channel samples of a 16-bit stereo PCM WAV file as mpv's pcm
// output writes it.
inline QList<qint16> readPcmLeft(const QString &path)
{
    QFile f(path);
    QList<qint16> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray data = f.readAll();
    qsizetype pos = data.indexOf("data");
    if (pos < 0)
        return out;
    pos += 8;
    for (qsizetype i = pos; i + 3 < data.size(); i += 4)
        out << qFromLittleEndian<qint16>(data.constData() + i);
    return out;
}

// The longest run of samples whose magnitude stays below `threshold`, within [from, to).
inline int longestQuietRun(const QList<qint16> &samples, qsizetype from, qsizetype to, int threshold = 300)
{
    int best = 0, run = 0;
    for (qsizetype i = std::max<qsizetype>(0, from); i < std::min(to, samples.size()); ++i) {
        run = std::abs(samples[i]) < threshold ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

} // namespace lumora::test
