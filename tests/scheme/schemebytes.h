#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QFont>
#include <QString>

#include <cstring>

// Spells out scheme-stream bytes by hand (big-endian, UTF-16BE strings,
// doubles) so the tests do not compare the serializer with itself. Only
// QFont is encoded through QDataStream, since its layout is Qt's own.
class SchemeBytes
{
public:
    SchemeBytes &u8(quint8 v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    SchemeBytes &u16(quint16 v) { return u8(quint8(v >> 8)).u8(quint8(v)); }
    SchemeBytes &i32(qint32 v)
    {
        const quint32 u = quint32(v);
        return u8(quint8(u >> 24)).u8(quint8(u >> 16)).u8(quint8(u >> 8)).u8(quint8(u));
    }
    SchemeBytes &boolean(bool v) { return u8(v ? 1 : 0); }
    SchemeBytes &nullString() { return i32(-1); }
    SchemeBytes &str(const QString &s)
    {
        if (s.isNull())
            return nullString();
        i32(s.size() * 2);
        for (const QChar c : s)
            u16(c.unicode());
        return *this;
    }
    SchemeBytes &size(int w, int h) { return i32(w).i32(h); }
    // left, top, right, bottom as Qt keeps a QRect
    SchemeBytes &rect(int l, int t, int r, int b) { return i32(l).i32(t).i32(r).i32(b); }
    SchemeBytes &invalidColor() { return u8(0).u16(0xffff).u16(0).u16(0).u16(0).u16(0); }
    // An RGB colour: 8-bit channels travel as 16-bit values (v * 0x101).
    SchemeBytes &rgb(int r, int g, int b, int a = 255)
    {
        return u8(1)
            .u16(quint16(a * 0x101))
            .u16(quint16(r * 0x101))
            .u16(quint16(g * 0x101))
            .u16(quint16(b * 0x101))
            .u16(0);
    }
    SchemeBytes &f64(double d)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        for (int shift = 56; shift >= 0; shift -= 8)
            u8(quint8(bits >> shift));
        return *this;
    }
    SchemeBytes &vec3(double x, double y, double z) { return f64(x).f64(y).f64(z); }
    SchemeBytes &font(const QFont &f)
    {
        QByteArray raw;
        QDataStream out(&raw, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        out << f;
        m_bytes.append(raw);
        return *this;
    }
    SchemeBytes &raw(const QByteArray &b)
    {
        m_bytes.append(b);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
