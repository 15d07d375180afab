;
;      ÚÄ¿ ÚÄ¿ ÚÄÄÄÄÄ¿ ÚÄÄÄÄÄ¿ ÚÄÄÄÄÄ¿ ÚÄÄÄÄÄ¿ ÚÄÄÄÄÄ¿ ÚÄÄÄÄÄ¿
;      ³ ³ ³ ³ ³ ÚÄÄÄÙ ³ ÚÄÄÄÙ ³ ÚÄ¿ ³ ³ ÚÄÄÄÙ ³ ÚÄ¿ ³ ³ ÚÄ¿ ³
;      ³ ³ ³ ³ ³ ÀÄÄ¿  ³ ÀÄÄÄ¿ ³ ÀÄÙ ³ ³ ÀÄÄ¿  ³ ÀÄÙ ³ ³ ÀÄÙ ³
;      À¿ÀÄÙÚÙ ³ ÚÄÄÙ  ÀÄÄÄ¿ ³ ³ ÚÄÄÄÙ ³ ÚÄÄÙ  ³ Ú¿ ÚÙ ³ ÚÄ¿ ³
;       À¿ ÚÙ  ³ ÀÄÄÄ¿ ÚÄÄÄÙ ³ ³ ³     ³ ÀÄÄÄ¿ ³ ³³ À¿ ³ ³ ³ ³
;        ÀÄÙ   ÀÄÄÄÄÄÙ ÀÄÄÄÄÄÙ ÀÄÙ     ÀÄÄÄÄÄÙ ÀÄÙÀÄÄÙ ÀÄÙ ÀÄÙ  v0.29
;
; ÚÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ¿
; ³ ! ³ BBSSoftware          ³ The version of RemoteAccess you are using     ³
; ³ | ³ MailerSoftware       ³ The mailer you are using                      ³
; ³ - ³ SystemAddress        ³ The network address of the your system        ³
; ³ + ³ MailerNodes          ³ The number of nodes your mailer is used for   ³
; ³   ³                      ³ This is used ONLY for FD220 and IM multi-line ³
; ³   ³                      ³ systems.                                      ³
; ³ * ³ RA_To_Mailer_Import  ³ Whether to import your last RA caller into    ³
; ³   ³                      ³ your mailer's last inbound call               ³
; ³ * ³ Fax_To_Mailer_Import ³ Whether to import your last Fax call into     ³
; ³   ³                      ³ your mailer's last inbound call               ³
; ³ * ³ MultiLine            ³ Whether your system is multi-line or not      ³
; ³   ³                      ³ ( Needed if you run RA or IM Multi-Line )     ³
; ³ * ³ IncludeSysop         ³ Whether to include the Sysop in the output    ³
; ³ * ³ IncludeHidden        ³ Include users marked as hidden in the output  ³
; ³ * ³ UseHandles           ³ Use user-handles instead of their real names  ³
; ³ * ³ ASCII                ³ Produce an ASCII output file                  ³
; ³ * ³ ANSi                 ³ Produce an ANSi output file                   ³
; ³ * ³ AVATAR               ³ Produce an AVATAR output file                 ³
; ³ + ³ LocalBaud            ³ The masked baud rate to use for local callers ³
; ³ * ³ EnterPrompt          ³ Whether to include a PRESS ENTER prompt       ³
; ³ ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ ³
; ³ Valid settings for all '!' options are: RA20x, RA250                     ³
; ³ SystemAddress must have a valid 4D mail address, ie 2:250/10.1           ³
; ³ Valid settings for all '|' options are: FD202, FD21x, FD220, IM, None    ³
; ³ Valid settings for all '*' options are: Yes, No, On, Off, True, False    ³
; ³ Valid settings for all '+' options are: An integer from 1 to 99999       ³
; ³ ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ ³
; ³ All of the Colour options must be followed by valid colour names or      ³
; ³ numbers (There is a full list of names and numbers below)                ³
; ³ ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ ³
; ³ The options can be in any order, and you can exclude any, to use the     ³
; ³ internal defaults...                                                     ³
; ÀÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÙ
;
BBSSoftware                 RA20x
MailerSoftware              None
SystemAddress               0:0/0.0
MailerNodes                 1
RA_To_Mailer_Import         No
Fax_To_Mailer_Import        No
MultiLine                   No
IncludeSysop                No
IncludeHidden               Yes
UseHandles                  No
ASCII                       Yes
ANSi                        Yes
AVATAR                      Yes
MaskLocal                   Yes
LocalBaud                   28800
EnterPrompt                 Yes
;
; ÉÍÍÍÍÑÍÍÍÍÍÍÍÍÍÍËÍÍÍÍÑÍÍÍÍÍ Available Colours ÍÍÍÍÍÍÍÍËÍÍÍÍÑÍÍÍÍÍÍÍÍÍÍÍ»
; º  0 ³ Black    º  1 ³ Blue         º  2 ³ Green      º  3 ³ Cyan      º
; º  4 ³ Red      º  5 ³ Magenta      º  6 ³ Brown      º  7 ³ LightGray º
; º  8 ³ DarkGray º  9 ³ LightBlue    º 10 ³ LightGreen º 11 ³ LightCyan º
; º 12 ³ LightRed º 13 ³ LightMagenta º 14 ³ Yellow     º 15 ³ White     º
; ÈÍÍÍÍÏÍÍÍÍÍÍÍÍÍÍÊÍÍÍÍÏÍÍÍÍÍÍÍÍÍÍÍÍÍÍÊÍÍÍÍÏÍÍÍÍÍÍÍÍÍÍÍÍÊÍÍÍÍÏÍÍÍÍÍÍÍÍÍÍÍ¼
;
; The following four colour options are used in ALL of the bulletins
;
Main.Title                  Yellow
Main.TitleUnderline         White
Main.Header                 White
Main.HeaderUnderline        LightRed
;
; The following seven colour options are used in the Todays Callers
; bulletin.
;
Caller.Node                 LightBlue
Caller.Name                 White
Caller.Location             Yellow
Caller.TimesCalled          LightGreen
Caller.BaudRate             LightBlue
Caller.LogOn                White
Caller.LogOff               White
;
; The following five colour options are used in the mail bulletins.
;
Mail.TimeCalled             LightBlue
Mail.SystemName             White
Mail.ReceivedBytes          LightGreen
Mail.SentBytes              LightGreen
Mail.NodeAddress            LightMagenta
;
; The following six colour options are used in the fax calls bulletins.
;
Fax.SystemName              White
Fax.PageCount               Yellow
Fax.ReceivedBytes           LightGreen
Fax.Start                   LightBlue
Fax.Finish                  LightBlue
Fax.BaudRate                LightMagenta
;
; ÚÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ¿
; ³ The following options allow you to change the filename or disable       ³
; ³ specific bulletins that are generated. To disable a bulletin just put   ³
; ³ one of 'No, False, Off' after option name (must have a space separating ³
; ³ them), any thing else will be considered a filename..                   ³
; ³                                                                         ³
; ³ NOTE - If you use the same filename on one or more bulletins, it will   ³
; ³        append the bulletins together.                                   ³
; ÀÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÙ
;
ASC_Vespera                 VESPERA.ASC
ANS_Vespera                 VESPERA.ANS
AVT_Vespera                 VESPERA.AVT
ASC_InBound                 INBOUND.ASC
ANS_InBound                 INBOUND.ANS
AVT_InBound                 INBOUND.AVT
ASC_OutBound                OUTBOUND.ASC
ANS_OutBound                OUTBOUND.ANS
AVT_OutBound                OUTBOUND.AVT
ASC_FaxIn                   FAXIN.ASC
ANS_FaxIn                   FAXIN.ANS
AVT_FaxIn                   FAXIN.AVT
ASC_FaxOut                  FAXOUT.ASC
ANS_FaxOut                  FAXOUT.ANS
AVT_FaxOut                  FAXOUT.AVT
