// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// A program that does nothing; the version tests build it with different version records, and without.
int main()
{
    return 0;
}
