#!/usr/bin/python3
"""Reads a stored message with Python's email package, the way a mail client would.

usage: read-mail.py MESSAGE.eml OUTDIR
Prints one "name: value" line for From, To, Cc, Subject (decoded) and
Disposition-Notification-To, "NAME addresses: N" for To and Cc (the addresses a reader
sees), "defects: N" (what the parser found wrong in the headers), "body: " and the decoded
plain-text body on one line (lines joined with "|"), and "attachment: NAME" per
attachment, whose bytes go to OUTDIR/NAME.
"""
import email, email.header, email.policy, os, sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
for name in ("From", "To", "Cc", "Subject", "Disposition-Notification-To"):
    value = message.get(name)
    print(f"{name}: {'' if value is None else str(value)}")
    if name in ("To", "Cc") and value is not None:
        print(f"{name} addresses: {len(value.addresses)}")
defects = len(message.defects) + sum(len(getattr(message[n], "defects", ())) for n in message.keys())
print(f"defects: {defects}")
for part in message.walk():
    if part.is_multipart():
        continue
    filename = part.get_filename()
    if filename:
        with open(os.path.join(sys.argv[2], filename), "wb") as out:
            out.write(part.get_payload(decode=True))
        print(f"attachment: {filename} {part.get_content_type()}")
    elif part.get_content_type() == "text/plain":
        text = part.get_payload(decode=True).decode(part.get_content_charset() or "ascii")
        print("body: " + "|".join(text.splitlines()))
