/*
 * Keeps the last scanned drive list and the last queried speed list between calls. count()
 * rescans, while at() and name() reuse the list and scan only when it is empty. find() matches
 * letters against that list before asking optical for a fresh lookup. Speed, tray and name queries
 * all go through find() or at().
 */
#include "components/burn/DriveChoice.h"

#include "components/burn/BurnRules.h"

int32_t DriveChoice::count()
{
    m_drives = optical::drives();
    return int32_t(m_drives.size());
}

const optical::Drive* DriveChoice::at(int32_t index)
{
    // An empty list triggers a scan, so at() works before any count(). An empty list after that
    // scan is scanned again on the next call.
    if (m_drives.empty())
        m_drives = optical::drives();
    if (index < 1 || index > int32_t(m_drives.size()))
        return nullptr;
    // Indexes start at 1, so index 1 is element 0.
    return &m_drives[size_t(index - 1)];
}

QString DriveChoice::name(int32_t index)
{
    const optical::Drive* d = at(index);
    if (!d)
        return QString();
    return d->letter + QLatin1Char(' ') +
           burnrules::driveDescription(d->vendor, d->product, d->address);
}

bool DriveChoice::find(const QString& letter, optical::Drive* found)
{
    const QChar wanted = burnrules::letterOf(letter);
    for (const optical::Drive& d : m_drives) {
        // An empty or null letter skips the cached list entirely and goes straight to findDrive.
        if (!wanted.isNull() && burnrules::letterOf(d.letter) == wanted) {
            *found = d;
            return true;
        }
    }
    return optical::findDrive(letter, found);
}

int32_t DriveChoice::speedCount(const QString& letter)
{
    // Cleared first, so a letter that finds no drive leaves a count of 0 and speed() then answers
    // 0.
    m_speeds.clear();
    optical::Drive d;
    if (find(letter, &d))
        m_speeds = burnrules::speedList(optical::writeSpeeds(d));
    return int32_t(m_speeds.size());
}

int32_t DriveChoice::speed(int32_t index) const
{
    if (index < 1 || index > int32_t(m_speeds.size()))
        return 0;
    return m_speeds[size_t(index - 1)];
}

bool DriveChoice::openTray(const QString& letter)
{
    optical::Drive d;
    return find(letter, &d) && optical::openTray(d);
}

bool DriveChoice::closeTray(const QString& letter)
{
    optical::Drive d;
    return find(letter, &d) && optical::closeTray(d);
}
