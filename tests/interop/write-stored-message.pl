#!/usr/bin/perl
# Writes a file-attach netmail as qrb-ibbs stores it (FTS-0001 header of 190 bytes and
# the four control lines, each ended by LF CR), to check the mailers apart from the
# program. Usage: write-stored-message.pl FILE ATTACHED_PATH DEST OWN [ATTRIBUTE]
# DEST and OWN are zone:net/node; ATTRIBUTE defaults to 0x0191 (Private, FileAttached,
# KillSent, Local).
use strict;
use warnings;

my ($file, $subject, $dest, $own, $attr) = @ARGV;
defined $own or die "usage: $0 FILE ATTACHED_PATH DEST OWN [ATTRIBUTE]\n";
$attr = defined $attr ? oct($attr) : 0x0191;
length($subject) <= 71 or die "subject longer than 71 characters\n";
my @d = $dest =~ m{^(\d+):(\d+)/(\d+)$} or die "bad destination\n";
my @o = $own =~ m{^(\d+):(\d+)/(\d+)$} or die "bad own address\n";
my @t = localtime;
my @month = qw(Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec);
my $date = sprintf('%02d %s %02d  %02d:%02d:%02d', $t[3], $month[$t[4]], $t[5] % 100, $t[2], $t[1], $t[0]);
# a36/a72/a20 pad with NUL bytes, as the header's texts are.
my $header = pack('a36 a36 a72 a20 s<13', 'QRB-IBBS', 'Quorba Slots', $subject, $date,
  1, $d[2], $o[2], 0, $o[1], $d[1], $d[0], $o[0], 0, 0, 0, $attr, 0);
my $body = "\x01IBBS: $dest $own\x0a\x0d\x01INTL $dest $own\x0a\x0d"
  . "\x01FLAGS KFS DIR\x0a\x0d\x01TID: QRB-IBBS 110\x0a\x0d";
open(my $out, '>:raw', $file) or die "cannot write $file: $!\n";
print $out $header, $body;
close($out) or die "cannot write $file: $!\n";
