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
      OnShow = tsPeriodOptionShow
        object lblRunTime: TLabel
          Left = 8
          Top = 12
          Width = 48
          Height = 13
          Caption = '运行时间'
        end
        object sePeriodHour: TSpinEdit
          OnChange = RunPreviewChange
          Left = 64
          Top = 8
          Width = 34
          Height = 22
          MaxLength = 2
          MaxValue = 23
          MinValue = 0
          Value = 0
          Hint = '时间: 时'
          OnExit = sePeriodHourExit
        end
        object lblPeriodHour: TLabel
          Left = 100
          Top = 12
          Width = 12
          Height = 13
          Caption = '时'
        end
        object sePeriodMin: TSpinEdit
          OnChange = RunPreviewChange
          Left = 116
          Top = 8
          Width = 34
          Height = 22
          MaxLength = 2
          MaxValue = 59
          MinValue = 0
          Value = 0
          Hint = '时间: 分'
          OnExit = sePeriodHourExit
        end
        object lblPeriodMin: TLabel
          Left = 152
          Top = 12
          Width = 12
          Height = 13
          Caption = '分'
        end
        object gbCycleStyle: TGroupBox
          Left = 8
          Top = 36
          Width = 420
          Height = 108
          Caption = '循环模式'
          object rdoEveryday: TKvRadioButton
            Left = 8
            Top = 18
            Width = 80
            Height = 17
            Caption = '每天'
            Checked = True
            OnClick = rdoEverydayClick
          end
          object rdoEveryWeek: TKvRadioButton
            Left = 8
            Top = 40
            Width = 80
            Height = 17
            Caption = '每周'
            OnClick = rdoEveryWeekClick
          end
          object rdoEveryMonth: TKvRadioButton
            Left = 8
            Top = 62
            Width = 80
            Height = 17
            Caption = '每月'
            OnClick = rdoEveryMonthClick
          end
          object rbEveryHour: TKvRadioButton
            Left = 8
            Top = 84
            Width = 80
            Height = 17
            Caption = '每小时'
            OnClick = rbEveryHourClick
          end
          object pnDay: TPanel
            Left = 96
            Top = 14
            Width = 316
            Height = 60
            BevelOuter = bvNone
            object lblDay1: TLabel
              Left = 0
              Top = 8
              Width = 12
              Height = 13
              Caption = '每'
            end
            object meDay: TKvSpinEdit
              OnChange = RunPreviewChange
              Left = 20
              Top = 4
              Width = 48
              Height = 22
              MaxLength = 3
              MaxValue = 999
              MinValue = 1
              Value = 1
              OnExit = meCountExit
            end
            object lblDay2: TLabel
              Left = 72
              Top = 8
              Width = 12
              Height = 13
              Caption = '天'
            end
          end
          object pnWeek: TPanel
            Left = 96
            Top = 14
            Width = 316
            Height = 60
            BevelOuter = bvNone
            Visible = False
            object lblWeek1: TLabel
              Left = 0
              Top = 8
              Width = 60
              Height = 13
              Caption = ' 重复于每'
            end
            object meWeek: TKvSpinEdit
              OnChange = RunPreviewChange
              Left = 64
              Top = 4
              Width = 40
              Height = 22
              MaxValue = 99
              MinValue = 1
              Value = 1
              OnExit = meCountExit
            end
            object lblWeek2: TLabel
              Left = 108
              Top = 8
              Width = 24
              Height = 13
              Caption = '周的'
            end
            object cboDayofWeek: TComboBox
              OnChange = RunPreviewChange
              Left = 172
              Top = 4
              Width = 80
              Height = 21
              Style = csDropDownList
              Items.Strings = (
                '星期日'
                '星期一'
                '星期二'
                '星期三'
                '星期四'
                '星期五'
                '星期六')
            end
          end
          object pnMonth: TPanel
            Left = 96
            Top = 14
            Width = 316
            Height = 60
            BevelOuter = bvNone
            Visible = False
            object rdomonth_1: TKvRadioButton
              Left = 0
              Top = 6
              Width = 52
              Height = 17
              Caption = '每'
              Checked = True
              OnClick = rdomonth_1Click
            end
            object meMonth_M1: TKvSpinEdit
              OnChange = RunPreviewChange
              Left = 56
              Top = 4
              Width = 40
              Height = 22
              MaxValue = 99
              MinValue = 1
              Value = 1
              OnExit = meCountExit
            end
            object lblMonth1: TLabel
              Left = 100
              Top = 8
              Width = 68
              Height = 13
              Caption = '个月的'
            end
            object meMonth_D: TKvSpinEdit
              OnChange = RunPreviewChange
              Left = 184
              Top = 4
              Width = 40
              Height = 22
              MaxValue = 31
              MinValue = 1
              Value = 1
              OnExit = meMonth_DExit
            end
            object lblMonth2: TLabel
              Left = 228
              Top = 8
              Width = 12
              Height = 13
              Caption = '日'
            end
            object rdomonth_2: TKvRadioButton
              Left = 0
              Top = 32
              Width = 52
              Height = 17
              Caption = '每'
              OnClick = rdomonth_2Click
            end
            object meMonth_M2: TKvSpinEdit
              OnChange = RunPreviewChange
              Left = 56
              Top = 30
              Width = 40
              Height = 22
              MaxValue = 99
              MinValue = 1
              Value = 1
              OnExit = meCountExit
            end
            object lblMonth3: TLabel
              Left = 100
              Top = 34
              Width = 70
              Height = 13
              Caption = '个月的'
            end
            object cbo1Month_M2: TComboBox
              OnChange = RunPreviewChange
              Left = 174
              Top = 30
              Width = 64
              Height = 21
              Style = csDropDownList
              Items.Strings = (
                '第 1 个'
                '第 2 个'
                '第 3 个'
                '第 4 个'
                '最后')
            end
            object cbo2Month_M2: TComboBox
              OnChange = RunPreviewChange
              Left = 242
              Top = 30
              Width = 72
              Height = 21
              Style = csDropDownList
              Items.Strings = (
                '星期日'
                '星期一'
                '星期二'
                '星期三'
                '星期四'
                '星期五'
                '星期六')
            end
          end
          object pnEveryHour: TPanel
            Left = 96
            Top = 14
            Width = 316
            Height = 60
            BevelOuter = bvNone
            Visible = False
            object lblEveryHour: TLabel
              Left = 0
              Top = 8
              Width = 24
              Height = 13
              Caption = '每隔'
            end
            object edEveryHour: TEdit
              OnChange = RunPreviewChange
              Left = 40
              Top = 4
              Width = 48
              Height = 21
              MaxLength = 6
              Text = '1'
              OnExit = edEveryHourExit
              OnKeyPress = edEveryHourKeyPress
            end
            object lblEveryHour2: TLabel
              Left = 92
              Top = 8
              Width = 96
              Height = 13
              Caption = '小时处理一次数据'
            end
          end
        end
        object gbCycleRang: TGroupBox
          Left = 8
          Top = 148
          Width = 558
          Height = 92
          Caption = '循环范围'
          object lblStartDate: TLabel
            Left = 8
            Top = 20
            Width = 48
            Height = 13
            Caption = '开始日期'
          end
          object meStartDate: TMaskEdit
            OnChange = RunPreviewChange
            Left = 64
            Top = 16
            Width = 85
            Height = 21
            Hint = '[F2]日期快手'
          end
          object btnStartDate: TF2Button
            Left = 151
            Top = 16
            Width = 21
            Height = 21
            Flat = True
            GlyphIndex = 9
            F2Control = meStartDate
            AutoAlign = True
            Gap = 2
          end
          object rbCycleRang_1: TKvRadioButton
            Left = 200
            Top = 18
            Width = 120
            Height = 17
            Caption = '没有退出日期'
            Checked = True
            OnClick = rbCycleRang_1Click
          end
          object rbCycleRang_2: TKvRadioButton
            Left = 200
            Top = 42
            Width = 60
            Height = 17
            Caption = '在反复'
            OnClick = rbCycleRang_2Click
          end
          object meCycleRang_2: TKvSpinEdit
            Left = 262
            Top = 40
            Width = 48
            Height = 22
            MaxValue = 999
            MinValue = 1
            Value = 1
            OnChange = meCycleRang_2Change
            OnExit = meCountExit
          end
          object lblCycleRang_2: TLabel
            Left = 314
            Top = 44
            Width = 48
            Height = 13
            Caption = '次后退出'
          end
          object rbCycleRang_3: TKvRadioButton
            Left = 200
            Top = 66
            Width = 72
            Height = 17
            Caption = '退出日期'
            OnClick = rbCycleRang_3Click
          end
          object meEndDate: TMaskEdit
            Left = 276
            Top = 64
            Width = 85
            Height = 21
            Hint = '[F2]日期快手'
            OnChange = meEndDateChange
            OnExit = meEndDateExit
          end
          object btnEndDate: TF2Button
            Left = 363
            Top = 64
            Width = 21
            Height = 21
            Flat = True
            GlyphIndex = 9
            F2Control = meEndDate
            AutoAlign = True
            Gap = 2
          end
        end
        object gbDynamicFields: TGroupBox
          Left = 8
          Top = 244
          Width = 558
          Height = 104
          Caption = '变动字段'
          object lblDynCondition: TLabel
            Left = 8
            Top = 20
            Width = 72
            Height = 13
            Caption = '   条件:'
          end
          object cbocondition: TComboBox
            Left = 60
            Top = 16
            Width = 200
            Height = 21
            Style = csDropDownList
            OnChange = cboconditionChange
          end
          object pnSp: TPanel
            Left = 8
            Top = 42
            Width = 494
            Height = 56
            BevelOuter = bvNone
            object spChangeDate_B: TCheckBox
              Left = 0
              Top = 4
              Width = 100
              Height = 17
              Caption = '变动起始日期'
              OnClick = spChangeDate_BClick
            end
            object lblspChangeDate_B: TLabel
              Left = 104
              Top = 6
              Width = 72
              Height = 13
              Caption = '=预定运行日'
            end
            object seDay_B1: TSpinEdit
              Left = 180
              Top = 4
              Width = 44
              Height = 22
              MaxLength = 3
              MaxValue = 99
              MinValue = -99
              Value = 0
              Enabled = False
              OnChange = seDay_B1Change
              OnEnter = seDay_B1Enter
              OnExit = seDayExit
            end
            object cboDay_B1: TComboBox
              Left = 228
              Top = 4
              Width = 44
              Height = 21
              Style = csDropDownList
              Enabled = False
              Items.Strings = (
                '周'
                '月')
              OnChange = seDay1Change
              OnEnter = seDay1Enter
            end
            object cboDay_B2: TComboBox
              Left = 276
              Top = 4
              Width = 72
              Height = 21
              Style = csDropDownList
              Enabled = False
              Items.Strings = (
                '加/减'
                '第一天'
                '最后一天')
              OnChange = cboDay_B2Change
              OnEnter = seDay1Enter
            end
            object seDay_B2: TSpinEdit
              Left = 352
              Top = 4
              Width = 52
              Height = 22
              MaxLength = 4
              MaxValue = 999
              MinValue = -999
              Value = 0
              Enabled = False
              OnChange = seDay1Change
              OnEnter = seDay1Enter
              OnExit = seDayExit
            end
            object lblDaysspChangeDate_B: TLabel
              Left = 408
              Top = 6
              Width = 12
              Height = 13
              Caption = '天'
            end
            object spChangeDate_E: TCheckBox
              Left = 0
              Top = 30
              Width = 100
              Height = 17
              Caption = '变动截止日期'
              OnClick = spChangeDate_EClick
            end
            object lblspChangeDate_E: TLabel
              Left = 104
              Top = 32
              Width = 72
              Height = 13
              Caption = '=预定运行日'
            end
            object seDay_E1: TSpinEdit
              Left = 180
              Top = 30
              Width = 44
              Height = 22
              MaxLength = 3
              MaxValue = 99
              MinValue = -99
              Value = 0
              Enabled = False
              OnChange = seDay_B1Change
              OnEnter = seDay_B1Enter
              OnExit = seDayExit
            end
            object cboDay_E1: TComboBox
              Left = 228
              Top = 30
              Width = 44
              Height = 21
              Style = csDropDownList
              Enabled = False
              Items.Strings = (
                '周'
                '月')
              OnChange = seDay1Change
              OnEnter = seDay1Enter
            end
            object cboDay_E2: TComboBox
              Left = 276
              Top = 30
              Width = 72
              Height = 21
              Style = csDropDownList
              Enabled = False
              Items.Strings = (
                '加/减'
                '第一天'
                '最后一天')
              OnChange = cboDay_E2Change
              OnEnter = seDay1Enter
            end
            object seDay_E2: TSpinEdit
              Left = 352
              Top = 30
              Width = 52
              Height = 22
              MaxLength = 4
              MaxValue = 999
              MinValue = -999
              Value = 0
              Enabled = False
              OnChange = seDay1Change
              OnEnter = seDay1Enter
              OnExit = seDayExit
            end
            object lblDaysspChangeDate_E: TLabel
              Left = 408
              Top = 32
              Width = 12
              Height = 13
              Caption = '天'
            end
          end
          object pnEdit: TPanel
            Left = 8
            Top = 42
            Width = 494
            Height = 56
            BevelOuter = bvNone
            Visible = False
            object edChangeDate: TCheckBox
              Left = 0
              Top = 4
              Width = 100
              Height = 17
              Caption = '变动日期'
              OnClick = edChangeDateClick
            end
            object lbledChangeDate: TLabel
              Left = 104
              Top = 6
              Width = 72
              Height = 13
              Caption = '=预定运行日'
            end
            object seDay1: TSpinEdit
              Left = 180
              Top = 4
              Width = 44
              Height = 22
              MaxLength = 3
              MaxValue = 99
              MinValue = -99
              Value = 0
              Enabled = False
              OnChange = seDay1Change
              OnEnter = seDay1Enter
              OnExit = seDayExit
            end
            object cboDay1: TComboBox
              Left = 228
              Top = 4
              Width = 44
              Height = 21
              Style = csDropDownList
              Enabled = False
              Items.Strings = (
                '周'
                '月')
              OnChange = seDay1Change
              OnEnter = seDay1Enter
            end
            object cboDay2: TComboBox
              Left = 276
              Top = 4
              Width = 72
              Height = 21
              Style = csDropDownList
              Enabled = False
              Items.Strings = (
                '加/减'
                '第一天'
                '最后一天')
              OnChange = cboDay2Change
              OnEnter = seDay1Enter
            end
            object seDay2: TSpinEdit
              Left = 352
              Top = 4
              Width = 52
              Height = 22
              MaxLength = 4
              MaxValue = 999
              MinValue = -999
              Value = 0
              Enabled = False
              OnChange = seDay1Change
              OnEnter = seDay1Enter
              OnExit = seDayExit
            end
            object lblDaysedChangeDate: TLabel
              Left = 408
              Top = 6
              Width = 12
              Height = 13
              Caption = '天'
            end
          end
        end
        object lblRunPreview: TLabel
          Left = 434
          Top = 12
          Width = 132
          Height = 13
          Caption = '后五次运行'
        end
        object lbRunPreview: TListBox
          Left = 434
          Top = 32
          Width = 132
          Height = 112
          TabStop = False
          ItemHeight = 13
        end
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
      Flat = True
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
