#!/usr/bin/perl
# Writes a board's QRB-IBBS.CFG (the 506-byte configuration record) for tests that
# drive the built program over real mailers.
# Usage: write-board-config.pl FILE own=1:234/5 route=1:234/1 root=/abs/board \
#            [coordinator=1] [crash=1] [sysop=NAME] [bbs=NAME]
# The folders are root/game, root/ibbs, root/data, root/netmail, root/inbound, root/log.
use strict;
use warnings;

my $file = shift @ARGV or die "usage: $0 FILE key=value...\n";
my %v = (sysop => 'Test Sysop', bbs => 'Test Board', coordinator => 0, crash => 0);
for (@ARGV) {
  /^(\w+)=(.*)$/ or die "bad argument '$_'\n";
  $v{$1} = $2;
}
defined $v{$_} or die "missing $_=\n" for qw(own route root);
my ($zone, $net, $node) = $v{own} =~ m{^(-?\d+):(-?\d+)/(-?\d+)$} or die "bad own address\n";

my $text = sub { my ($s, $w) = @_; substr($s . (' ' x $w), 0, $w) };
my $r = $v{root};
my $record = $text->($v{own}, 35) . $text->($v{route}, 35)
  . $text->("$r/game", 60) . $text->("$r/ibbs", 60) . $text->("$r/data", 60)
  . $text->("$r/netmail", 60) . $text->("$r/inbound", 60) . $text->("$r/log", 60)
  . chr($v{crash} ? 5 : 0) . chr(0) . chr($v{coordinator} ? 5 : 0)
  . pack('s<s<s<', $zone, $net, $node)
  . $text->($v{sysop}, 33) . $text->($v{bbs}, 34);
length($record) == 506 or die "record is " . length($record) . " bytes\n";
open(my $out, '>:raw', $file) or die "cannot write $file: $!\n";
print $out $record;
close($out) or die "cannot write $file: $!\n";
