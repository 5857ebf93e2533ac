inherited frmBaseOpt: TfrmBaseOpt
  Caption = 'frmBaseOpt'
  inherited pgOption: TExtPageControl
    inherited tsOption2: TTabSheet
      object grpGenTime: TGroupBox
        Left = 8
        Top = 36
        Width = 320
        Height = 96
        Caption = '生成时间'
        TabOrder = 1
        object rdoRealTime: TKvRadioButton
          Left = 8
          Top = 16
          Width = 113
          Height = 17
          Caption = '实时生成信息'
          Hint = '信息需要立即生成'
          TabOrder = 0
          OnClick = rdoQueueClick
        end
        object rdoQueue: TKvRadioButton
          Left = 160
          Top = 16
          Width = 113
          Height = 17
          Caption = '放入工作队列'
          Checked = True
          Hint = '排入工作队列等候运行'
          TabOrder = 1
          OnClick = rdoQueueClick
        end
        object rdoExceptTime: TKvRadioButton
          Left = 8
          Top = 38
          Width = 150
          Height = 17
          Caption = '在下列时间生成信息'
          Hint = '按设置时间生成报表'
          TabOrder = 2
          OnClick = rdoExceptTimeClick
        end
        object pnlTime: TPanel
          Left = 8
          Top = 58
          Width = 304
          Height = 30
          BevelOuter = bvNone
          Enabled = False
          TabOrder = 3
          object lblHour: TLabel
            Left = 148
            Top = 8
            Width = 12
            Height = 13
            Caption = '时'
          end
          object lblMin: TLabel
            Left = 204
            Top = 8
            Width = 12
            Height = 13
            Caption = '分'
          end
          object lblSec: TLabel
            Left = 260
            Top = 8
            Width = 12
            Height = 13
            Caption = '秒'
          end
          object edDate: TMaskEdit
            Left = 0
            Top = 4
            Width = 85
            Height = 21
            Hint = '[F2]日期快手'
            TabOrder = 0
            OnEnter = edDateEnter
            OnExit = edDateExit
          end
          object btnDate: TF2Button
            Left = 87
            Top = 4
            Width = 21
            Height = 21
            Hint = '日期快手'
            Flat = True
            GlyphIndex = 9
            F2Control = edDate
            AutoAlign = True
            Gap = 2
          end
          object edHour: TSpinEdit
            Left = 112
            Top = 4
            Width = 34
            Height = 22
            Hint = '时间: 时'
            MaxLength = 2
            MaxValue = 23
            MinValue = 0
            TabOrder = 1
            Value = 0
          end
          object edMin: TSpinEdit
            Left = 168
            Top = 4
            Width = 34
            Height = 22
            Hint = '时间: 分'
            MaxLength = 2
            MaxValue = 59
            MinValue = 0
            TabOrder = 2
            Value = 0
          end
          object edSec: TSpinEdit
            Left = 224
            Top = 4
            Width = 34
            Height = 22
            Hint = '时间: 秒'
            MaxLength = 2
            MaxValue = 59
            MinValue = 0
            TabOrder = 3
            Value = 0
          end
        end
      end
      object chkNotify: TBitCheckBox
        Left = 8
        Top = 140
        Width = 97
        Height = 17
        Caption = '完成后通知'
        TabOrder = 2
        OnClick = chkNotifyClick
      end
      object btnNotify: TF2Button
        Left = 108
        Top = 138
        Width = 21
        Height = 21
        Hint = '选择需要通知的用户'
        Enabled = False
        Flat = True
        OnClick = btnNotifyClick
      end
      object grpAlarm: TGroupBox
        Left = 8
        Top = 164
        Width = 320
        Height = 40
        Caption = '通知方式'
        TabOrder = 3
        Visible = False
        object chkAlarm: TBitCheckBox
          Left = 8
          Top = 16
          Width = 97
          Height = 17
          Caption = '显示讯息'
          TabOrder = 0
          Visible = False
        end
        object chkDsPager: TBitCheckBox
          Left = 160
          Top = 16
          Width = 97
          Height = 17
          Caption = 'B.B.CALL'
          TabOrder = 1
          Visible = False
        end
      end
    end
    object tsPeriodOption: TTabSheet
      Caption = '周期性设置'
      TabVisible = False
    end
  end
  inherited Panel1: TPanel
    object btnPeriod: TSpeedButton
      Left = 8
      Top = 10
      Width = 65
      Height = 24
      AllowAllUp = True
      Caption = '周期性'
      GroupIndex = 1
      Hint = '周期性工作设置'
      OnClick = btnPeriodClick
    end
    object btnSpd: TSpeedButton
      Left = 409
      Top = 10
      Width = 11
      Height = 24
      OnClick = btnSpdClick
    end
    object btnOK01: TButton
      Left = 200
      Top = 10
      Width = 65
      Height = 24
      Caption = '确定'
      Hint = '确定'
      TabOrder = 2
      Visible = False
    end
    object btnOK02: TButton
      Left = 270
      Top = 10
      Width = 65
      Height = 24
      Caption = '确定'
      Hint = '确定'
      TabOrder = 3
      Visible = False
      OnClick = btnOkClick
    end
  end
  object pmOKExit: TPopupMenu
    object miOKExit: TMenuItem
      Caption = '处理后直接退出作业(&C)'
      OnClick = miOKExitClick
    end
    object miOKNoExit: TMenuItem
      Caption = '处理后并不退出作业(&B)'
      OnClick = miOKNoExitClick
    end
  end
end
